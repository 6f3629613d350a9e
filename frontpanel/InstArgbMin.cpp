#include "frontpanel/InstArgbMin.h"

CInstArgbMin::CInstArgbMin(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstArgbMin::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstArgbMin::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
