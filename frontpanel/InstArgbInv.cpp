#include "frontpanel/InstArgbInv.h"

CInstArgbInv::CInstArgbInv(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstArgbInv::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstArgbInv::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
