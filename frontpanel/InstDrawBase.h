// CInstDrawBase: the base of the front-panel drawing elements, the draw-chain transforms
// and the front-panel edit control. In each of its classes input 0 is the chain's modview
// input and output 0 its modview output.
#pragma once
#include "engine/Inst.h"

class CInstDrawBase : public CInst {
public:
    CInstDrawBase(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawBase"; }

    // ---- Operations the draw base appends to the component interface ----
    // The element's own picture: origin in surface pixels, scale in pixels per grid unit.
    // The base draws nothing.
    virtual void VDraw(int originX, int originY, CViewBase* parent, Gdiplus::Graphics* g, float scale);
};
