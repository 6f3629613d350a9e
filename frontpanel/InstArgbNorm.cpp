#include "frontpanel/InstArgbNorm.h"

CInstArgbNorm::CInstArgbNorm(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstArgbNorm::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstArgbNorm::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
