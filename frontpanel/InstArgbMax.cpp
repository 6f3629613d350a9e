#include "frontpanel/InstArgbMax.h"

CInstArgbMax::CInstArgbMax(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstArgbMax::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstArgbMax::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
