// CInstDrawRotate: a draw-chain transform that turns what is drawn below it about a centre
// (1 orgX, 2 orgY, in grid units) by an angle (3, degrees, clockwise on the screen), and
// the mouse events and redraw requests that cross it with it. The radius (4) sizes the
// redraw an input event asks for. It draws nothing and keeps no state.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawTransform.h"

class CInstDrawRotate : public CInstDrawTransform {
public:
    CInstDrawRotate(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawRotate"; }

    // Any input: the square of side 2 * radius about the centre.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // The grid point turned backwards about the centre, to where the unturned drawing is.
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom,
                         int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 215;

protected:
    // A turn by the angle about the centre's pixel (grid point in a region).
    void PassMatrix(float originX, float originY, float scale, Gdiplus::Matrix* m) override;

private:
    struct Turn {
        float orgX;
        float orgY;
        float angle;
    };
    // The centre and the angle, each pulled with a fresh stamp and clamped.
    Turn ReadTurn();
};
