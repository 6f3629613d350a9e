#include "tests/frontpanel/editor/EditorFixtures.h"

#include <cstdlib>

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

HostWindow::HostWindow(int width, int height)
{
    Create(nullptr, "host", WS_POPUP | WS_CLIPCHILDREN, RECT{0, 0, width, height}, nullptr, 0);
}

HWND SharedVisibleHostWindow()
{
    static HostWindow* window = nullptr;
    if (!window) {
        window = new HostWindow(800, 600);
        window->ShowWindow(SW_SHOWNOACTIVATE);
        window->UpdateWindow();
        PumpMessages();
    }
    return window->m_hWnd;
}

EditorRig::EditorRig() : m_builder(new SchematicBuilder), m_effect(new QuietEffect(&SilentHost, 1, 0)) {}

EditorRig::~EditorRig()
{
    // The effect deletes its editor while the synth still exists, as the plug-in object does.
    m_effect.reset();
    m_builder.reset();
}

CVstEditor* EditorRig::MakeEditor(bool withSynth)
{
    m_editor = new CVstEditor(m_effect.get(), withSynth ? &m_builder->Synth() : nullptr);
    return m_editor;
}

DWORD WindowPixel(HWND window, int x, int y)
{
    HDC dc = GetDC(window);
    COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return 0xFF000000u | (DWORD(GetRValue(c)) << 16) | (DWORD(GetGValue(c)) << 8) | DWORD(GetBValue(c));
}

bool RgbNear(DWORD a, DWORD b, int tolerance)
{
    for (int shift = 0; shift <= 16; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance)
            return false;
    return true;
}

void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::function<void()> ModalScript::s_step;
std::function<bool()> ModalScript::s_ready;
bool ModalScript::s_ran = false;

ModalScript::ModalScript(std::function<void()> step, std::function<bool()> ready)
{
    s_step = std::move(step);
    s_ready = std::move(ready);
    s_ran = false;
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
    if (s_ready && !s_ready())
        return;
    KillTimer(nullptr, id);
    std::function<void()> step = std::move(s_step);
    s_step = nullptr;
    if (step) {
        s_ran = true;
        step();
    }
}

void MouseDown(CWnd* wnd, int x, int y) { wnd->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y)); }
void MouseMove(CWnd* wnd, int x, int y) { wnd->SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(x, y)); }
void MouseUp(CWnd* wnd, int x, int y) { wnd->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y)); }
