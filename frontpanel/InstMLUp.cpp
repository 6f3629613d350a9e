#include "frontpanel/InstMLUp.h"

CInstMLUp::CInstMLUp(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstMLUp::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMLUp::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
