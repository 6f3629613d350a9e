// CInstMouseDrag: a mouse component that takes the mouse on a button-down and
// passes the moves of the drag on down output 0 until the button is released. The view's
// capture field names it while it holds the mouse.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstMouseDrag : public CInst {
public:
    CInstMouseDrag(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstMouseDrag"; }

    // Lets go of the mouse when it is destroyed while holding it, so that the view never
    // reaches it through its capture field.
    ~CInstMouseDrag() override;

    // Code 0 takes the mouse when nobody holds it; code 4 passes the move on while this
    // component holds it; code 2 gives it back; code 3 claims the hover. True when acted on.
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom,
                         int index) override;
    // The view goes while this component holds its mouse.
    void ForgetView(CViewBase* view) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 204;

    BYTE m_bDragging = 0;               // this component holds the mouse
    CViewBase* m_pCaptureView = nullptr; // the view whose capture field names it; not owned

private:
    void GiveBackMouse();
};
