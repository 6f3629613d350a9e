#include "frontpanel/InstDrawBitmap.h"

CInstDrawBitmap::CInstDrawBitmap(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawBitmap::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawBitmap::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
