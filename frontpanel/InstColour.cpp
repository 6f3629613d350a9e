#include "frontpanel/InstColour.h"

CInstColour::CInstColour(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstColour::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstColour::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
