// CInstDrawTranspose: a draw-chain transform that moves what is drawn below it by an
// offset (1 x, 2 y, in grid units), and the mouse events and redraw requests that cross it
// with it. It draws nothing.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawTransform.h"

class CInstDrawTranspose : public CInstDrawTransform {
public:
    CInstDrawTranspose(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawTranspose"; }

    // x or y: the 8 x 8 square at the offset last drawn or announced, then at the new one.
    // Content below that reaches further waits for the next full paint.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // The pass goes on with its origin moved back by the offset in pixels; the world
    // transform is left alone.
    void RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height, int zoom,
                         int index) override;
    // The grid point moved back by the offset, and the view's mouse offset moved by it while
    // the event travels below.
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom,
                         int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 221;
    static constexpr float kRedrawSide = 8.0f; // grid units

    DrawArea m_area{0.0f, 0.0f, kRedrawSide, kRedrawSide};     // the square an offset change redraws
    DrawArea m_lastArea{0.0f, 0.0f, kRedrawSide, kRedrawSide}; // the square last announced
    float m_lastOffset[2] = {0.0f, 0.0f};                      // x, y last drawn or announced

protected:
    // A translation by the offset in pixels (grid units in a region), whatever the origin;
    // the module passes and the regions from below take it.
    void PassMatrix(float originX, float originY, float scale, Gdiplus::Matrix* m) override;

private:
    struct Offset {
        float x;
        float y;
    };
    // x and y, each pulled with a fresh stamp and clamped.
    Offset ReadOffset();
};
