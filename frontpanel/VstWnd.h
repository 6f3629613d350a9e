// CVstWnd: the editor window, a child of the host's window. It shows the front panel when
// the synth has a panel view and the module level being viewed, on a grid, when it has
// none; it is the parent of the front panel's edit controls and routes their change
// notifications back to the components that own them.
#pragma once
#include <mutex>
#include "engine/EditorWindow.h"
#include "engine/Inst.h"
#include "engine/ViewBase.h"
#include "platform/Dialog.h"
#include "resources/resource.h"

class CInst;
class CInstInput;
class CInstOutput;
class CInstModule;
class CLink;
class CSynth;
class CVstEditor;

class CVstWnd : public CViewBase, public CEditorWindow {
public:
    CVstWnd();
    ~CVstWnd() override;
    const char* GetClassName() const override { return "CVstWnd"; }
    const MessageMap* GetMessageMap() const override;
    // The window library's own creation, with the same arguments.
    BOOL Create(const char* className, const char* windowName, DWORD style, const RECT& rect, HWND parent,
                UINT id) override;
    // Every message is handled inside one walk of the synth's network (see CEditorWalk):
    // a snapshot switch on another thread waits for the message's end, never the other way.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    // Grey, the grid, the front panel (panel mode) or the viewed level, and the banner.
    void Draw(Gdiplus::Graphics* graphics, int width, int height) override;

    // Panel mode when the synth has a panel view; the mode is not stored.
    bool IsPanelMode() const;

    // ---- Operations other parts call ----
    // Asks for the parent of the viewed level; the switch happens at the next editor idle.
    void GoUpOneLevel();
    // An edit control's text changed: its component gets OnEditChange.
    void OnChangeEdit(int controlId);
    // A combo box's selection changed: its component gets OnComboChange.
    void OnSelChangeCombo(int controlId);
    // Grid lines every zoom pixels over width x height, both ends included.
    void DrawGridLines(Gdiplus::Graphics* graphics, int width, int height);
    // The grid lines of a grid whose origin lies at (-originX, -originY).
    void DrawGridOffset(Gdiplus::Graphics* graphics, int originX, int originY, int width, int height);
    // A module's own panel drawn straight onto the window, for a view of that name only;
    // the schematic's not in panel mode.
    void DrawModuleFront(CInstModule* module);
    void DrawModuleSch(CInstModule* module);

    // ---- Panel mode ----
    // The front panel over (x, y, width, height): the panel view's chain at the panel
    // view's grid size (below 1: 10), which becomes the window's zoom.
    void RenderPanel(Gdiplus::Graphics* graphics, int x, int y, int width, int height);
    // Draws the part of the panel under the region (grid units) again at once, at the zoom
    // of the last paint. Off the window's thread the request is posted to it instead.
    void RedrawPanelRegion(Gdiplus::Region* region);
    // The partial redraw of a pixel rectangle on the window's client area.
    void RedrawPanelRect(int x, int y, int width, int height);
    // A mouse message in panel mode goes down the panel view's chain as a mouse event.
    void OnPanelLButtonDown(int x, int y);
    void OnPanelMouseMove(int x, int y);
    void OnPanelLButtonUp(int x, int y);

    // ---- Dialogs asked for on other threads or under a lock ----
    // A custom dialog or a file dialog asked for off the window's thread, or where the
    // caller must not wait for a person, waits in a list, and a posted message for each runs
    // it on the window's thread; a deleted component leaves the list. An open asked for
    // while the component's dialog runs is dropped: a person sees one dialog of it at a time.
    void PostDialogOpen(CInst* dialog);
    // Runs the dialog of a custom-dialog or file-dialog component on the window's thread:
    // at once when called there holding neither the engine nor the GUI lock, posted through
    // the list otherwise (from any other thread, or from a host parameter set on this one).
    void OpenDialog(CInst* dialog);
    void DropPendingDialog(CInst* dialog);
    // The instance is closing: no dialog waiting in the list runs.
    void DropPendingDialogs();
    // Runs the first dialog of the list, unless its instance is closing.
    void RunPendingDialog();
    static constexpr UINT kOpenDialogMessage = WM_APP + 0x102;

    // ---- Work for the window's own thread ----
    // With the window alive on another thread: fn(arg) runs on the window's thread once
    // that thread has left the library, posted to the window, or at the window's last
    // message when it ends before its thread takes the post; true. Otherwise false, and
    // nothing runs. One such work at a time.
    bool RunOnWindowThread(void (*fn)(void*), void* arg);
    // The posted work, taken once; it runs when this thread leaves the library.
    void TakePostedRun();
    static constexpr UINT kRunPostedMessage = WM_APP + 0x103;

    // ---- Message handlers ----
    void OnPaint();
    void OnLButtonDown(int x, int y);
    void OnMouseMove(int x, int y);
    void OnLButtonUp(int x, int y);

    // Shows one of the cursors the application loaded, by resource id (IDC_CURSOR_...).
    static void SetCursorById(UINT resourceId);

    // ---- Schematic editing (schematic mode) ----
    // One state machine over the left button: a press on a linked input picks up that
    // input's first link, on an output starts a new link, on a component starts moving it;
    // the moves draw rubber bands and move frames; the release carries the edit out.
    void OnSchematicLButtonDown(int x, int y);
    void OnSchematicMouseMove(int x, int y);
    void OnSchematicLButtonUp(int x, int y);
    // The hover highlight and its action icons under the component beneath the pointer.
    void StartHover(int x, int y, CInst* inst);
    void TrackHover(int x, int y);
    void EndHover();
    // Carries out the pending action code on the hovered component.
    void RunHoverAction();
    // The plain schematic of the area whose top-left corner is window pixel (left, top).
    void DrawSchematicArea(Gdiplus::Graphics* graphics, int left, int top, int width, int height);
    static void DrawActionIcon(Gdiplus::Graphics* graphics, Gdiplus::ARGB color, int x, int y, int code,
                               bool highlighted);
    // Ends whatever the left button holds without carrying it out: a rubber band or a
    // move frame goes with a repaint, a mouse component that holds the mouse gets its end
    // event, and the window lets the capture go. The window loses the mouse (another window
    // takes it, the editor closes, the window is destroyed) or the level under the drag
    // changes.
    void EndDrags();
    // WM_CAPTURECHANGED: another window, or none, has the mouse now.
    void OnCaptureChanged(HWND newCapture);
    // A component about to be deleted: no field of the window points at it afterwards.
    void ForgetComponent(CInst* inst) override;
    // The viewed level has changed: a drag that began on the old level ends.
    void ShowNewLevel() override;
    // The grid point nearest to a pointer coordinate.
    int GridPoint(int pixels) const { return (pixels + m_zoom / 2) / m_zoom; }

    // Hover action codes.
    static constexpr int kActionNone = 0;
    static constexpr int kActionDelete = 1;
    static constexpr int kActionCaption = 2;
    static constexpr int kActionEnter = 3;
    static constexpr int kActionIconStep = 18;  // pixels from one icon to the next
    static constexpr int kActionIconSize = 16;

    // The fixed line drawn at the top-left corner over everything else.
    static const char* const kBanner;
    static constexpr int kSchematicZoom = 8;
    static constexpr int kFrontZoom = 10;
    static constexpr Gdiplus::ARGB kBackgroundColor = 0xFFC4C4C4;
    static constexpr Gdiplus::ARGB kPanelColor = 0xFF000000;
    static constexpr Gdiplus::ARGB kGridColor = 0x40FFFFFF;
    static constexpr Gdiplus::ARGB kBannerBoxColor = 0xFF808080;
    static constexpr Gdiplus::ARGB kBannerTextColor = 0xFFFFFFFF;
    static constexpr int kBannerFontSize = 10;
    // Control ids of edit controls whose notifications are routed.
    static constexpr UINT kFirstControlId = 1024;
    static constexpr UINT kLastControlId = 6024;

    // ---- Fields ----
    Gdiplus::Bitmap* m_pHoverImage = nullptr;  // owned; the plain picture under a hover
    RECT m_hoverImageRect = {0, 0, 0, 0};      // pixels
    RECT m_hoverBox = {0, 0, 0, 0};            // pixels
    CInst* m_pHoverInst = nullptr;
    int m_hoverAction = 0;                     // pending action code
    CInstInput* m_pDragInput = nullptr;
    CInstOutput* m_pNewLinkOutput = nullptr;
    CLink* m_pRewiredLink = nullptr;
    UINT m_rewiredAtSwitch = 0;                // the synth's snapshot switches at the pick-up
    int m_rewireX = 0;                         // the re-wired end's grid point
    int m_rewireY = 0;
    int m_linkStartX = 0;                      // pixels
    int m_linkStartY = 0;
    int m_linkEndX = 0;                        // pixels, or the move frame's grid position
    int m_linkEndY = 0;
    BYTE m_bDragging = 0;
    CInst* m_pMovedInst = nullptr;
    int m_grabX = 0;                           // grid units
    int m_grabY = 0;
    CDialog m_blankDialog;                     // resource 1003, never shown
    CSynth* m_pSynth = nullptr;                // not owned
    CVstEditor* m_pEditor = nullptr;           // not owned
    BYTE m_bEditChangeEnable = 1;
    int m_toolMode = 1;
    BYTE m_bReleasingCapture = 0;              // the button-up lets the capture go itself
    CInstArray m_pendingDialogs;               // custom dialogs posted for opening; not owned
    std::mutex m_pendingDialogsMutex;          // also guards the posted work
    void (*m_pPostedRun)(void*) = nullptr;     // the work posted for the window's thread
    void* m_pPostedRunArg = nullptr;

protected:
    static const MessageMap s_messageMap;

private:
    // Ends the drag when the link it holds may have gone with a snapshot switch since it was
    // picked up; true when it did.
    bool RewiredLinkMayBeGone();
    // Sends one mouse event with the pointer in pixels and in grid units.
    void SendPanelMouseEvent(int code, int x, int y);
    // Lets the capture go without that ending the drag in hand.
    void ReleaseOwnCapture();
};

// The synth's open editor window, or null (also for a null synth): every editor window of
// a synth is a CVstWnd.
CVstWnd* EditorWindowOf(const CSynth* synth);
