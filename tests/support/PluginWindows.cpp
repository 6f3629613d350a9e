/*
 * Finds and closes this process's modal windows from the outside. A search carries the wanted kind
 * into the EnumWindows callback, which filters by process, visibility and class and asks KindOf
 * only where a dialog's exact kind matters. The waiting functions poll against a deadline, and
 * PersonCloses uses one of them between its attempts.
 */
#include "tests/support/PluginWindows.h"

#include <string>
#include "tests/support/Watchdog.h"

namespace {

// Reading the text of a window in this process sends it WM_GETTEXT, so a thread that handles no
// messages holds up the caller.
std::string TextOf(HWND w)
{
    char text[256] = {};
    GetWindowTextA(w, text, sizeof text);
    return text;
}

BOOL CALLBACK HasBoxText(HWND child, LPARAM found)
{
    char cls[16] = {};
    GetClassNameA(child, cls, sizeof cls);
    if (lstrcmpiA(cls, "Static") == 0 && TextOf(child).find('>') != std::string::npos) {
        *reinterpret_cast<bool*>(found) = true;
        // The flag is set before FALSE stops the walk, so KindOf reads the result once
        // EnumChildWindows returns.
        return FALSE;
    }
    if (lstrcmpiA(cls, "Static") == 0 && TextOf(child).rfind("Error:", 0) == 0) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

// The order of the tests matters: a known title wins over what the child texts contain, and a
// dialog that matches nothing counts as custom.
PluginWindow KindOf(HWND w)
{
    const std::string title = TextOf(w);
    if (title == "Output File")
        return PluginWindow::FileDialog;
    if (title == "Component Properties")
        return PluginWindow::CaptionDialog;
    bool box = false;
    EnumChildWindows(w, &HasBoxText, reinterpret_cast<LPARAM>(&box));
    return box ? PluginWindow::MessageBox : PluginWindow::CustomDialog;
}

struct Search {
    PluginWindow kind;
    std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND w, LPARAM param)
{
    auto* s = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    // Windows of other processes are dropped here, before any text is asked of them. TRUE only
    // moves on to the next window.
    if (pid != GetCurrentProcessId() || !IsWindowVisible(w))
        return TRUE;
    if (s->kind == PluginWindow::Menu) {
        if (std::string(cls) == "#32768")
            s->found.push_back(w);
    } else if (std::string(cls) == "#32770" && (s->kind == PluginWindow::AnyDialog || KindOf(w) == s->kind)) {
        // AnyDialog is accepted before KindOf is called, so that search reads no titles or child
        // texts.
        s->found.push_back(w);
    }
    return TRUE;
}

}  // namespace

std::vector<HWND> ShownPluginWindows(PluginWindow kind)
{
    Search s{kind, {}};
    EnumWindows(&Collect, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

// At least one search runs, even for 0 ms. When several windows match, the first in EnumWindows
// order is returned.
HWND WaitShownPluginWindow(PluginWindow kind, double ms)
{
    const double until = NowMs() + ms;
    for (;;) {
        const std::vector<HWND> found = ShownPluginWindows(kind);
        if (!found.empty())
            return found.front();
        if (NowMs() > until)
            return nullptr;
        ::Sleep(20);
    }
}

bool GoneWithin(HWND w, double ms)
{
    const double until = NowMs() + ms;
    // A hidden window counts as gone, even if its handle is still valid.
    while (IsWindow(w) && IsWindowVisible(w)) {
        if (NowMs() > until)
            return false;
        ::Sleep(10);
    }
    return true;
}

void PersonCloses(HWND w)
{
    // The message has the form a button click produces. It is posted, so this thread goes on to
    // time the reaction instead of waiting inside the dialog's handler.
    PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(w, IDCANCEL)));
    if (GoneWithin(w, 300))
        return;
    PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(w, IDOK)));
    if (GoneWithin(w, 300))
        return;
    // Returns right after posting, with no check that the window closed.
    PostMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
}
