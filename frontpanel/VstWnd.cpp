#include "frontpanel/VstWnd.h"

#include <windowsx.h>
#include "engine/Drawing.h"
#include "engine/GuiLock.h"
#include "engine/InstModule.h"
#include "engine/Synth.h"
#include "engine/PlayerApp.h"
#include "frontpanel/PanelChain.h"
#include "platform/Dc.h"
#include "platform/HostCall.h"
#include "platform/MessageBox.h"

const char* const CVstWnd::kBanner = "www.ravelbox.example  version 1.0";

namespace {

// Menu commands of the editor's resources, and a private message: all answered with nothing.
constexpr UINT kIgnoredCommands[] = {32768, 32769, 32770, 32784, 32785, 32786};
constexpr UINT kIgnoredMessage = 0x465;

CVstWnd* Self(CWnd* w) { return static_cast<CVstWnd*>(w); }

LRESULT Nothing(CWnd*, WPARAM, LPARAM) { return 0; }
LRESULT AnswerTrue(CWnd*, WPARAM, LPARAM) { return TRUE; }
LRESULT DefaultProcessing(CWnd* w, WPARAM, LPARAM) { return w->Default(); }

// A mouse message at (x, y) goes to the panel's handler while the window shows a panel, to
// the schematic's otherwise.
template <void (CVstWnd::*Panel)(int, int), void (CVstWnd::*Schematic)(int, int)>
LRESULT RouteMouse(CWnd* w, WPARAM, LPARAM lParam)
{
    CVstWnd* self = Self(w);
    (self->*(self->IsPanelMode() ? Panel : Schematic))(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    return 0;
}

// The text of an edit box or of a combo box's edit field changed; the low word is its id.
LRESULT ChangeEdit(CWnd* w, WPARAM wParam, LPARAM)
{
    Self(w)->OnChangeEdit(LOWORD(wParam));
    return 0;
}

const MessageMapEntry kVstWndEntries[] = {
    OnMessage(WM_PAINT, [](CWnd* w, WPARAM, LPARAM) -> LRESULT {
        Self(w)->OnPaint();
        return 0;
    }),
    // The window paints every pixel itself and never erases.
    OnMessage(WM_ERASEBKGND, &AnswerTrue),
    // The mouse handlers set the cursor.
    OnMessage(WM_SETCURSOR, &AnswerTrue),
    OnMessage(WM_LBUTTONDOWN, &RouteMouse<&CVstWnd::OnPanelLButtonDown, &CVstWnd::OnLButtonDown>),
    OnMessage(WM_MOUSEMOVE, &RouteMouse<&CVstWnd::OnPanelMouseMove, &CVstWnd::OnMouseMove>),
    OnMessage(WM_LBUTTONUP, &RouteMouse<&CVstWnd::OnPanelLButtonUp, &CVstWnd::OnLButtonUp>),
    OnMessage(WM_RBUTTONDOWN, [](CWnd* w, WPARAM, LPARAM) -> LRESULT {
        Self(w)->GoUpOneLevel();
        return 0;
    }),
    OnMessage(WM_CAPTURECHANGED, [](CWnd* w, WPARAM, LPARAM lParam) -> LRESULT {
        Self(w)->OnCaptureChanged(reinterpret_cast<HWND>(lParam));
        return 0;
    }),
    // A drag does not outlive the window: the next one starts clean. The dialogs, boxes and
    // menus of the instance go with the window that owns them.
    OnMessage(WM_DESTROY, [](CWnd* w, WPARAM, LPARAM) -> LRESULT {
        AfxEndModalLoops(Self(w)->m_pSynth, w->m_hWnd);
        Self(w)->EndDrags();
        Self(w)->OnDestroy();
        return 0;
    }),
    OnNotify(EN_CHANGE, CVstWnd::kFirstControlId, CVstWnd::kLastControlId, &ChangeEdit),
    OnNotify(CBN_EDITCHANGE, CVstWnd::kFirstControlId, CVstWnd::kLastControlId, &ChangeEdit),
    OnNotify(CBN_SELCHANGE, CVstWnd::kFirstControlId, CVstWnd::kLastControlId,
             [](CWnd* w, WPARAM wParam, LPARAM) -> LRESULT {
                 Self(w)->OnSelChangeCombo(LOWORD(wParam));
                 return 0;
             }),
    OnMenuCommand(kIgnoredCommands[0], &Nothing),
    OnMenuCommand(kIgnoredCommands[1], &Nothing),
    OnMenuCommand(kIgnoredCommands[2], &Nothing),
    OnMenuCommand(kIgnoredCommands[3], &Nothing),
    OnMenuCommand(kIgnoredCommands[4], &Nothing),
    OnMenuCommand(kIgnoredCommands[5], &Nothing),
    OnMessage(kIgnoredMessage, &Nothing),
    // A partial redraw of the panel asked for on another thread.
    OnMessage(kRedrawPanelRectMessage, &RedrawPostedPanelRect<CVstWnd>),
    OnMessage(WM_TIMER, &RedrawPanelOnTimer<CVstWnd>),
    OnMessage(CVstWnd::kOpenDialogMessage, [](CWnd* w, WPARAM, LPARAM) -> LRESULT {
        Self(w)->RunPendingDialog();
        return 0;
    }),
    OnMessage(CVstWnd::kRunPostedMessage, [](CWnd* w, WPARAM, LPARAM) -> LRESULT {
        Self(w)->TakePostedRun();
        return 0;
    }),
    // Keys and activation stay with the host.
    OnMessage(WM_ACTIVATE, &Nothing),
    OnMessage(WM_KEYDOWN, &Nothing),
    OnMessage(WM_SYSKEYDOWN, &DefaultProcessing),
    OnMessage(WM_SHOWWINDOW, &DefaultProcessing),
    EndOfMessageMap(),
};

}

const MessageMap CVstWnd::s_messageMap = {&CViewBase::s_messageMap, kVstWndEntries};

CVstWnd::CVstWnd() : m_blankDialog(IDD_EDITOR_BLANK, this)
{
    m_viewName = "sch";
    m_zoom = kSchematicZoom;
}

CVstWnd::~CVstWnd()
{
    delete m_pHoverImage;
    m_pHoverImage = nullptr;
    // A panel redraw on another thread that found this window ends before it goes.
    CGuiLock lock;
    CSingleLock hold(&ViewLinkLock(), true);
    if (m_pSynth && m_pSynth->m_pWnd == this)
        m_pSynth->m_pWnd = nullptr;
}

const MessageMap* CVstWnd::GetMessageMap() const { return &s_messageMap; }

LRESULT CVstWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT result;
    {
        CEditorWalk walk(m_pSynth);
        result = CViewBase::WindowProc(message, wParam, lParam);
    }
    // The window ends before its thread took the work posted to it: it runs now.
    if (message == WM_NCDESTROY)
        TakePostedRun();
    return result;
}

bool CVstWnd::RunOnWindowThread(void (*fn)(void*), void* arg)
{
    if (!HasWindow() || IsViewThread(this))
        return false;
    {
        std::lock_guard<std::mutex> lock(m_pendingDialogsMutex);
        m_pPostedRun = fn;
        m_pPostedRunArg = arg;
    }
    if (::PostMessageA(m_hWnd, kRunPostedMessage, 0, 0))
        return true;
    // The window went meanwhile: the work is the caller's again, unless its last message
    // has taken it already.
    std::lock_guard<std::mutex> lock(m_pendingDialogsMutex);
    const bool taken = m_pPostedRun == nullptr;
    m_pPostedRun = nullptr;
    m_pPostedRunArg = nullptr;
    return taken;
}

void CVstWnd::TakePostedRun()
{
    void (*fn)(void*) = nullptr;
    void* arg = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_pendingDialogsMutex);
        fn = m_pPostedRun;
        arg = m_pPostedRunArg;
        m_pPostedRun = nullptr;
        m_pPostedRunArg = nullptr;
    }
    if (fn)
        AfxRunWhenHostCallEnds(fn, arg);
}

void CVstWnd::ShowNewLevel()
{
    EndDrags();
    DropCache();
    Invalidate(TRUE);
}

CVstWnd* EditorWindowOf(const CSynth* synth)
{
    return synth ? static_cast<CVstWnd*>(synth->m_pWnd) : nullptr;
}

BOOL CVstWnd::Create(const char* className, const char* windowName, DWORD style, const RECT& rect, HWND parent,
                     UINT id)
{
    return CViewBase::Create(className, windowName, style, rect, parent, id);
}

bool CVstWnd::IsPanelMode() const { return m_pSynth && m_pSynth->m_pVstView; }

void CVstWnd::SetCursorById(UINT resourceId)
{
    if (HCURSOR cursor = CursorForId(resourceId))
        ::SetCursor(cursor);
}

// ---- Painting ----

void CVstWnd::OnPaint()
{
    // The window paints straight onto the paint device context, without the base's cache.
    PaintUncached();
}

void CVstWnd::Draw(Gdiplus::Graphics* graphics, int width, int height)
{
    if (!graphics)
        return;
    Gdiplus::SolidBrush grey{Gdiplus::Color(kBackgroundColor)};
    graphics->FillRectangle(&grey, -5, -5, width + 10, height + 10);
    DrawGridLines(graphics, width, height);
    if (IsPanelMode()) {
        // The panel covers the grey and the grid.
        Gdiplus::SolidBrush black{Gdiplus::Color(kPanelColor)};
        graphics->FillRectangle(&black, -5, -5, width + 10, height + 10);
        graphics->ResetTransform();
        RenderPanel(graphics, 0, 0, width, height);
    } else if (m_pSynth && m_pSynth->m_pViewModule) {
        m_pSynth->m_pViewModule->DrawSchematic(this, graphics, m_zoom);
    }
    DrawTextBox(graphics, Gdiplus::Color(kBannerBoxColor), Gdiplus::Color(kBannerTextColor), kBanner, 0, 0,
                kBannerFontSize);
}

void CVstWnd::DrawGridLines(Gdiplus::Graphics* graphics, int width, int height)
{
    // A zoom below 1 would divide by zero and has no grid to show.
    if (!graphics || m_zoom < 1)
        return;
    Gdiplus::Pen pen(Gdiplus::Color(kGridColor), 1.0f);
    const int zoom = m_zoom;
    for (int i = 0; i <= width / zoom; ++i)
        graphics->DrawLine(&pen, zoom * i, 0, zoom * i, height);
    for (int j = 0; j <= height / zoom; ++j)
        graphics->DrawLine(&pen, 0, zoom * j, width, zoom * j);
}

void CVstWnd::DrawGridOffset(Gdiplus::Graphics* graphics, int originX, int originY, int width, int height)
{
    if (!graphics || m_zoom < 1)
        return;
    Gdiplus::Pen pen(Gdiplus::Color(kGridColor), 1.0f);
    const int zoom = m_zoom;
    const int firstColumn = originX / zoom;
    for (int i = firstColumn; i <= firstColumn + width / zoom; ++i) {
        const int x = zoom * i - originX;
        graphics->DrawLine(&pen, x, 0, x, height);
    }
    const int firstRow = originY / zoom;
    for (int j = firstRow; j <= firstRow + height / zoom; ++j) {
        const int y = zoom * j - originY;
        graphics->DrawLine(&pen, 0, y, width, y);
    }
}

namespace {
// A module's panel on a client-area device context of the window, when it has a window.
void DrawModulePanel(CVstWnd* wnd, CInstModule* module, int zoom)
{
    if (!module)
        return;
    // Asked for on the host's audio or event thread, or with the engine lock held: the
    // window's next paint draws it.
    if (wnd->HasWindow() && !PaintsHere(wnd)) {
        wnd->Invalidate(FALSE);
        return;
    }
    CClientDC dc(wnd);
    if (!dc.GetSafeHdc())
        return;
    Gdiplus::Graphics graphics(dc.GetSafeHdc());
    SetViewQuality(&graphics);
    CGuiLock lock;
    wnd->m_viewMode = "dynamic";
    module->DrawPanel(wnd, 0.0f, 0.0f, &graphics, zoom);
}
}

void CVstWnd::DrawModuleFront(CInstModule* module)
{
    if (m_viewName == "front")
        DrawModulePanel(this, module, kFrontZoom);
}

void CVstWnd::DrawModuleSch(CInstModule* module)
{
    // In panel mode the window shows the front panel, which a module's box must not cover.
    if (m_viewName == "sch" && !IsPanelMode())
        DrawModulePanel(this, module, kSchematicZoom);
}

// ---- Level switching and edit controls ----

void CVstWnd::GoUpOneLevel()
{
    if (m_pSynth) {
        CInstModule* shown = m_pSynth->m_pViewModule;
        if (shown && shown != m_pSynth->m_pRoot && !shown->isRoot && shown->m_pParent)
            m_pSynth->m_pPendingViewModule = shown->m_pParent;
    }
    m_pHoverInst = nullptr;
    m_hoverAction = 0;
}

void CVstWnd::OnChangeEdit(int controlId)
{
    if (!m_pSynth)
        return;
    CInst* inst = m_pSynth->FindControl(controlId);
    if (inst && m_bEditChangeEnable)
        inst->OnEditChange();
}

void CVstWnd::OnSelChangeCombo(int controlId)
{
    if (!m_pSynth)
        return;
    if (CInst* inst = m_pSynth->FindControl(controlId))
        inst->OnComboChange();
}

// ---- Mouse ----
// In schematic mode the left button and the moves edit the level shown.

void CVstWnd::OnLButtonDown(int x, int y) { OnSchematicLButtonDown(x, y); }
void CVstWnd::OnMouseMove(int x, int y) { OnSchematicMouseMove(x, y); }
void CVstWnd::OnLButtonUp(int x, int y) { OnSchematicLButtonUp(x, y); }
