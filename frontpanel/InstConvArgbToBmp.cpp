#include "frontpanel/InstConvArgbToBmp.h"

CInstConvArgbToBmp::CInstConvArgbToBmp(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                       int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstConvArgbToBmp::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstConvArgbToBmp::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
