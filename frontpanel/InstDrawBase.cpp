#include "frontpanel/InstDrawBase.h"

CInstDrawBase::CInstDrawBase(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawBase::VDraw(int, int, CViewBase*, Gdiplus::Graphics*, float) {}
