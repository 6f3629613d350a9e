// CInstCustomDlg: the view component whose draw chain opens in a modal panel dialog when
// its Open input fires. The dialog runs on the editor window's thread, owned by the editor
// window: an Open on another thread (the host's audio thread), or on that thread where
// nobody may wait (a host parameter, which holds the engine lock), is posted there. Its
// archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CRBCustomView;
class CWnd;

class CInstCustomDlg : public CInst {
public:
    CInstCustomDlg(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    // An open dialog ends and forgets this component; a posted Open is dropped.
    ~CInstCustomDlg() override;
    const char* GetClassName() const override { return "CInstCustomDlg"; }

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Open (input 3) opens the dialog unless it is open already or there is no editor
    // window to own it. Close and the other inputs do nothing.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // An element asks for part of the panel: the open dialog's view redraws it.
    void RedrawAreaLeft(Gdiplus::Region* region, int index) override;

    // ---- The head of the chain ----
    void DrawViewChain(CViewBase* view, Gdiplus::Graphics* g, int x, int y, int width, int height, int zoom);
    bool SendViewMouseEvent(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                            int zoom);

    // Opens the dialog on the editor window's thread: at once there when nothing is held,
    // posted otherwise.
    void OpenDialog();
    // Runs the dialog modally under the owner, which has counted it open (m_openDialogs);
    // the count ends with the dialog. The component may be deleted while it runs, so
    // nothing touches it after the dialog has ended, unless the dialog still holds it.
    void RunDialog(CWnd* owner);

    static constexpr WORD kTypeId = 287;
    static constexpr int kWidthInput = 0;
    static constexpr int kHeightInput = 1;
    static constexpr int kGridSizeInput = 2;
    static constexpr int kOpenInput = 3;
    static constexpr int kCloseInput = 4;

    CRBCustomView* m_pView = nullptr; // while the dialog is open; not owned
};
