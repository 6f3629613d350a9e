/*
 * Fixes the channel to Left for the inherited output and answers the second kind of build
 * announcement by asking input 0 for its pointers.
 */
#include "components/InstLeftOut.h"

#include "engine/InstInput.h"

CInstLeftOut::CInstLeftOut(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInstRightOut(synth, parent, symbol, x, y, frontX, frontY, Channel::Left)
{
}

void CInstLeftOut::BuildCode2Right(CDynCode* unit, int)
{
    // Both words are dropped afterwards; the request is made for what it sets off upstream.
    DWORD code = 0;
    DWORD data = 0;
    if (CInstInput* in = GetInput(0))
        in->GetPointers2Left(unit, &code, &data);
}
