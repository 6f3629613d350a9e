/*
 * Finds this process's modal windows by polling the desktop, and closes them by posting messages.
 * Shown gathers visible top-level windows by class and then sorts dialogs by title and child text
 * through KindOf. WaitShown repeats that search until a deadline, and PersonCloses relies on
 * GoneWithin to decide whether its next attempt is needed.
 */
#include "tests/support/LoopWindows.h"

#include <string>
#include "tests/support/Watchdog.h"

namespace {

// For a window of this process the call sends WM_GETTEXT, so it waits until the window's own
// thread handles messages. Text beyond 255 characters is cut.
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
    const std::string text = TextOf(child);
    // The '>' may stand anywhere, but "Error:" counts only at the very start of the text.
    if (lstrcmpiA(cls, "Static") == 0 && (text.find('>') != std::string::npos || text.rfind("Error:", 0) == 0)) {
        *reinterpret_cast<bool*>(found) = true;
        // FALSE ends the enumeration, as one matching child settles the answer.
        return FALSE;
    }
    return TRUE;
}

// Titles are tested before child texts, so a '>' inside a titled dialog cannot turn it into a
// message box.
LoopWindow KindOf(HWND w)
{
    const std::string title = TextOf(w);
    if (title == "Output File")
        return LoopWindow::FileDialog;
    if (title == "Component Properties")
        return LoopWindow::CaptionDialog;
    bool box = false;
    EnumChildWindows(w, &HasBoxText, reinterpret_cast<LPARAM>(&box));
    return box ? LoopWindow::MessageBox : LoopWindow::CustomDialog;
}

struct Search {
    const char* windowClass;
    std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND w, LPARAM param)
{
    auto* s = reinterpret_cast<Search*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(w, &pid);
    // Longer class names are cut to 15 characters, which still cannot equal the six-character
    // names searched for.
    char cls[16] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (pid == GetCurrentProcessId() && IsWindowVisible(w) && std::string(cls) == s->windowClass)
        s->found.push_back(w);
    return TRUE;
}

std::vector<HWND> ShownOfClass(const char* windowClass)
{
    Search s{windowClass, {}};
    EnumWindows(&Collect, reinterpret_cast<LPARAM>(&s));
    return s.found;
}

}  // namespace

std::vector<HWND> ShownDialogs() { return ShownOfClass("#32770"); }

std::vector<HWND> Shown(LoopWindow kind)
{
    // Menus are told by class alone and never reach KindOf.
    if (kind == LoopWindow::Menu)
        return ShownOfClass("#32768");
    std::vector<HWND> found;
    for (HWND w : ShownDialogs())
        if (KindOf(w) == kind)
            found.push_back(w);
    return found;
}

HWND WaitShown(LoopWindow kind, double ms)
{
    // The deadline is tested after a search, so even a wait of 0 ms looks once.
    const double until = NowMs() + ms;
    for (;;) {
        const std::vector<HWND> found = Shown(kind);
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
    while (IsWindow(w) && IsWindowVisible(w)) {
        if (NowMs() > until)
            return false;
        ::Sleep(10);
    }
    return true;
}

void PersonCloses(HWND w)
{
    // Posted rather than sent, so the caller does not block on the dialog's thread.
    PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(w, IDCANCEL)));
    if (GoneWithin(w, 300))
        return;
    PostMessageA(w, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(w, IDOK)));
    if (GoneWithin(w, 300))
        return;
    // Nothing waits after this last attempt; a caller that needs the window gone has to check with
    // GoneWithin.
    PostMessageA(w, WM_SYSCOMMAND, SC_CLOSE, 0);
}
