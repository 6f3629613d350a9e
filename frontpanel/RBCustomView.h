// CRBCustomView: the custom view window, in which a panel dialog shows the chain of its
// custom-dialog component (or a panel view's chain) on black under the banner. It routes
// the mouse down the chain and the edit controls' change notifications to their owners.
// The panel dialog makes it by its run-time class name "CRBCustomView".
#pragma once
#include "engine/ViewBase.h"

class CInst;
class CInstCustomDlg;
class CPlayerDlg;

class CRBCustomView : public CViewBase {
public:
    CRBCustomView();
    // Clears the dialog component's reference to this view.
    ~CRBCustomView() override;
    const char* GetClassName() const override { return "CRBCustomView"; }
    const MessageMap* GetMessageMap() const override;
    static const CRuntimeClass classCRBCustomView;
    // Every message is a walk of the component's synth: the view paints and routes through
    // the chain's links, which a snapshot switch on another thread must not free meanwhile.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The zoom from the component's GridS (10 without a component; no lower bound), black,
    // the component's panel, the banner.
    void Draw(Gdiplus::Graphics* graphics, int width, int height) override;
    // A hook with one argument that the view adds; it does nothing.
    virtual void CustomViewHook(DWORD word);

    // The panel-view component when there is one, else the dialog component.
    CInst* GetComponent() const;
    // The panel of the view's component over (x, y, width, height), at the view's zoom.
    void RenderPanel(Gdiplus::Graphics* graphics, int x, int y, int width, int height);
    // Draws the part of the panel under the region again at once; off the view's thread
    // the request is posted to it instead.
    void RedrawPanelRegion(Gdiplus::Region* region);
    void RedrawPanelRect(int x, int y, int width, int height);
    // The dialog component is being deleted: the view forgets it and its dialog ends.
    void DetachDialogComponent();

    // ---- Message handlers ----
    void OnPaint();
    void OnLButtonDown(int x, int y);
    void OnLButtonUp(int x, int y);
    void OnLButtonDblClk(int x, int y);
    void OnMouseMove(int x, int y);
    void OnChangeEdit(int controlId);

    static constexpr int kDefaultZoom = 10;

    CInst* m_pPanelInst = nullptr;           // a panel-view component; nothing sets it
    CInstCustomDlg* m_pDialogInst = nullptr; // the custom-dialog component whose panel shows
    BYTE m_bReady = 0;                       // set by the first paint that finds a component
    CPlayerDlg* m_pPlayerDlg = nullptr;      // the dialog that holds the view; not owned

protected:
    static const MessageMap s_messageMap;

private:
    // Sends one mouse event down the chain of each given component.
    void SendMouseEvent(int code, int x, int y, CInst* first, CInst* second);
};
