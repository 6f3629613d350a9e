#include "frontpanel/InstArgbAddI.h"

CInstArgbAddI::CInstArgbAddI(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstArgbAddI::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstArgbAddI::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
