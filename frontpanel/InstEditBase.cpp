#include "frontpanel/InstEditBase.h"

CInstEditBase::CInstEditBase(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                             int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}
