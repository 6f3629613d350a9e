#include "frontpanel/InstMLDown.h"

CInstMLDown::CInstMLDown(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstMLDown::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMLDown::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
