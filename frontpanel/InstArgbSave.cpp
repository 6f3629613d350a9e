#include "frontpanel/InstArgbSave.h"

CInstArgbSave::CInstArgbSave(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstArgbSave::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstArgbSave::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
