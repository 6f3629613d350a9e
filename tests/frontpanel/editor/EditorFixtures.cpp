/*
 * Sets up a synth with an editor window, drives it by mouse messages, and reports what the window,
 * the schematic and the locks did. The rig owns the builder and the effect; editors made from it
 * belong to the effect. Grid positions become client pixels through the schematic zoom, and these
 * feed the mouse helpers. Modal dialogs are handled from a timer, since the code that opens one
 * does not return until it closes. The lock probes and the redraw flood start a second thread and
 * join it before they return.
 */
#include "tests/frontpanel/editor/EditorFixtures.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include "engine/GuiLock.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Schematic.h"
#include "engine/symbols/Symbol.h"
#include "frontpanel/InstCustomView.h"
#include "tests/support/RecordingInst.h"

namespace {
// An effect that renders nothing; only its editor matters here.
class QuietEffect : public AudioEffect {
public:
    using AudioEffect::AudioEffect;
    void process(float**, float**, VstInt32) override {}
};

VstIntPtr VSTCALLBACK SilentHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}
}

EditorRig::EditorRig() : m_builder(new SchematicBuilder), m_effect(new QuietEffect(&SilentHost, 1, 0)) {}

EditorRig::~EditorRig()
{
    // The effect deletes its editor while the synth still exists, as the plug-in object does.
    m_effect.reset();
    m_builder.reset();
}

CVstWnd* OpenOnScreen(EditorRig& rig)
{
    CVstEditor* editor = rig.MakeEditor();
    editor->open(SharedVisibleHostWindow());
    CVstWnd* wnd = editor->m_pWnd;
    // RDW_UPDATENOW paints before the call returns; the pump then handles whatever was posted, and
    // the flush pushes out batched GDI drawing, so pixels can be read straight afterwards.
    RedrawWindow(wnd->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();
    GdiFlush();
    return wnd;
}

DWORD ShownPixel(CWnd* wnd, int x, int y)
{
    GdiFlush();
    return WindowPixel(wnd->m_hWnd, x, y);
}

CVstEditor* EditorRig::MakeEditor(bool withSynth)
{
    // Kept as a plain pointer because the effect deletes it; without a synth the editor is given
    // null.
    m_editor = new CVstEditor(m_effect.get(), withSynth ? &m_builder->Synth() : nullptr);
    return m_editor;
}

CInstCustomView* AddPanelView(SchematicBuilder& b, float width, float height, int gridSize)
{
    auto* view = b.Add<CInstCustomView>(b.Root(), b.Record("VSTView", {"areaInput", "intInput", "binaryInput"},
                                                             {"modviewOutput"}));
    b.Synth().m_pVstView = view;
    auto* settings = b.Add<CRecordingInst>(b.Root(), b.Record("Area", {}, {"areaOutput", "intOutput"}));
    // Only width and height are set here, at indices 2 and 3; left and top stay as the recording
    // component has them.
    settings->m_area[2] = width;
    settings->m_area[3] = height;
    settings->m_intAnswer = gridSize;
    b.Link(settings, 0, view, 0);
    b.Link(settings, 1, view, 1);
    return view;
}

// A timer procedure gets no pointer of the caller's, so the script lives in statics. Only one
// script can be pending: a second would overwrite the first one's step.
std::function<void()> ModalScript::s_step;
std::function<bool()> ModalScript::s_ready;
bool ModalScript::s_ran = false;

ModalScript::ModalScript(std::function<void()> step, std::function<bool()> ready)
{
    s_step = std::move(step);
    s_ready = std::move(ready);
    s_ran = false;
    // With no window the timer belongs to this thread, and any message loop running on it calls
    // Fire, a modal dialog's own loop included.
    m_timer = SetTimer(nullptr, 0, 1, &ModalScript::Fire);
}

ModalScript::~ModalScript()
{
    KillTimer(nullptr, m_timer);
    s_step = nullptr;
    s_ready = nullptr;
}

void CALLBACK ModalScript::Fire(HWND, UINT, UINT_PTR id, DWORD)
{
    // Not ready yet: the timer is left running, so the question is asked again at the next tick.
    if (s_ready && !s_ready())
        return;
    KillTimer(nullptr, id);
    // The timer is stopped and the step moved out before it runs, because a step that pumps
    // messages could otherwise enter here again and run twice. s_ran is set first, so it tells
    // that the step began, not that it finished.
    std::function<void()> step = std::move(s_step);
    s_step = nullptr;
    if (step) {
        s_ran = true;
        step();
    }
}

namespace {
BOOL CALLBACK FindVisibleDialog(HWND w, LPARAM found)
{
    char name[16] = {};
    GetClassNameA(w, name, sizeof name);
    // "#32770" is the system's window class for dialogs. Returning FALSE ends the enumeration at
    // the first visible one.
    if (std::string(name) == "#32770" && IsWindowVisible(w)) {
        *reinterpret_cast<HWND*>(found) = w;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

HWND ShownDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &FindVisibleDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

std::string TextOf(HWND window)
{
    char text[256] = {};
    GetWindowTextA(window, text, sizeof text);
    return text;
}

// Sent, not posted: the window has handled each of these by the time the call returns. Coordinates
// are client pixels.
void MouseDown(CWnd* wnd, int x, int y) { wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
void MouseMove(CWnd* wnd, int x, int y) { wnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
void MouseUp(CWnd* wnd, int x, int y) { wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }

POINT At(CInstInput* in)
{
    constexpr int zoom = CVstWnd::kSchematicZoom;
    return POINT{zoom * in->GetX(), zoom * in->GetY()};
}

POINT At(CInstOutput* out)
{
    constexpr int zoom = CVstWnd::kSchematicZoom;
    return POINT{zoom * out->GetX(), zoom * out->GetY()};
}

void RealDrag(HWND wnd, POINT from, POINT to)
{
    RealMouseMove(wnd, from.x, from.y);
    RealLeftDown(wnd, from.x, from.y);
    RealMouseMove(wnd, (from.x + to.x) / 2, (from.y + to.y) / 2);
    RealMouseMove(wnd, to.x, to.y);
    RealLeftUp(wnd, to.x, to.y);
}

// Compares addresses only and never reads through inst, so it may be asked about a component that
// has already been deleted.
bool Holds(CSchematic* level, const CInst* inst)
{
    for (int i = 0; i < level->m_insts.GetSize(); ++i)
        if (level->m_insts.GetAt(i) == inst)
            return true;
    return false;
}

// The middle of the symbol's extent, 3 pixels lower. Were the zoom 10, a symbol at (4, 5) with its
// extent at 0, 0 and 4 by 2 in size would give (60, 63). The component must have a symbol.
POINT Body(CInst* inst)
{
    constexpr int zoom = CVstWnd::kSchematicZoom;
    const CSymbol* r = inst->m_pSymbol;
    return POINT{int(zoom * (inst->m_x + r->m_extentX + r->m_extentWidth / 2)),
                 int(zoom * (inst->m_y + r->m_extentY + r->m_extentHeight / 2)) + 3};
}

std::vector<POINT> HoverPoints(CSynth* synth)
{
    std::vector<POINT> points;
    CInstArray& insts = synth->m_pRoot->GetSchematic()->m_insts;
    for (int i = 0; i < insts.GetSize(); ++i) {
        CInst* inst = insts.GetAt(i);
        // Body reads the symbol, so components without one are passed over, connectors and all.
        if (!inst->m_pSymbol)
            continue;
        points.push_back(Body(inst));
        for (int j = 0; j < inst->m_inputs.GetSize(); ++j)
            if (CInstInput* in = inst->m_inputs.GetAt(j))
                points.push_back(At(in));
        for (int j = 0; j < inst->m_outputs.GetSize(); ++j)
            if (CInstOutput* out = inst->m_outputs.GetAt(j))
                points.push_back(At(out));
    }
    return points;
}

void ClickDelete(CVstWnd* wnd, CInst* inst) { ClickActionIcon(wnd, inst, 0); }

void ClickActionIcon(CVstWnd* wnd, CInst* inst, int icon)
{
    // Cleared so that the check below proves this move found the component, not an earlier one. If
    // something else is hovered, nothing is clicked, and callers must look at the result.
    wnd->m_pHoverInst = nullptr;
    const POINT body = Body(inst);
    MouseMove(wnd, body.x, body.y);
    if (wnd->m_pHoverInst != inst)
        return;
    // The middle of the icon's slot: icon 0 lies half a step from the box's left edge, icon 2 two
    // and a half.
    const int x = wnd->m_hoverBox.left + CVstWnd::kActionIconStep * icon + CVstWnd::kActionIconStep / 2;
    const int y = wnd->m_hoverBox.bottom + 10;
    MouseMove(wnd, x, y);
    MouseDown(wnd, x, y);
    MouseUp(wnd, x, y);
}

namespace {
// `holding(body)` runs body with the lock held.
bool ThroughWhileHeld(const std::function<void(const std::function<void()>&)>& holding,
                      const std::function<void()>& request, const std::function<void()>& underTheLock)
{
    std::atomic<bool> returned{false};
    std::thread other;
    bool through = false;
    holding([&] {
        other = std::thread([&] {
            request();
            returned = true;
        });
        // Gives the request at least 300 ms before it counts as waiting for the lock.
        for (int ms = 0; ms < 300 && !returned; ++ms)
            ::Sleep(1);
        // Read while the lock is still held; a request that finishes only after the release does
        // not count as through.
        through = returned;
        underTheLock();
    });
    // Joined after the lock is released: a request waiting for it could never finish inside the
    // body.
    other.join();
    return through;
}
}  // namespace

bool ThroughWhileTheGuiLockIsHeld(const std::function<void()>& request, const std::function<void()>& underTheLock)
{
    return ThroughWhileHeld(
        [](const std::function<void()>& body) {
            CGuiLock lock;
            body();
        },
        request, underTheLock);
}

bool ThroughWhileTheViewLinkLockIsHeld(const std::function<void()>& request,
                                       const std::function<void()>& underTheLock)
{
    return ThroughWhileHeld(
        [](const std::function<void()>& body) {
            CSingleLock lock(&ViewLinkLock(), true);
            body();
        },
        request, underTheLock);
}

AfterRedrawFlood FloodWithRedraws(HWND window, POINT click, const ChainJournal& journal, const std::string& clickNote,
                                  const std::function<void(int)>& ask)
{
    std::thread asker([&] {
        for (int i = 0; i < kRedrawFloodCount; ++i)
            ask(i);
    });
    // All requests are made before the click is posted, so messages they post to this thread queue
    // ahead of it. No messages are taken here meanwhile, so ask must not wait for this thread.
    asker.join();
    auto clicked = [&] {
        return std::any_of(journal.begin(), journal.end(),
                           [&](const std::string& line) { return line.compare(0, clickNote.size(), clickNote) == 0; });
    };
    AfterRedrawFlood after;
    const LPARAM at = MAKELPARAM(click.x, click.y);
    after.clickPosted = PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, at) && PostMessageA(window, WM_LBUTTONUP, 0, at);
    MSG msg;
    // The click and the cap are tested before a message is removed. An empty queue also ends the
    // loop, hence the fresh look at the journal afterwards.
    while (!clicked() && after.ahead < kMessagesAheadCap && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.hwnd != window || msg.message != WM_LBUTTONDOWN)
            ++after.ahead;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    after.clicked = clicked();
    return after;
}

// The window's client pixels as the display shows them.
std::vector<DWORD> ClientPixels(HWND window)
{
    RECT client;
    ::GetClientRect(window, &client);
    const int w = client.right;
    const int h = client.bottom;
    HDC dc = ::GetDC(window);
    HDC memory = ::CreateCompatibleDC(dc);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height puts the top row first: in a window 300 wide, pixel (5, 2) is at index
    // 605.
    info.bmiHeader.biHeight = -h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, w, h, dc, 0, 0, SRCCOPY);
    ::GdiFlush();
    // Copied before the bitmap is deleted, since its memory goes with it.
    std::vector<DWORD> pixels(static_cast<const DWORD*>(bits), static_cast<const DWORD*>(bits) + w * h);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(window, dc);
    return pixels;
}
