#include "frontpanel/InstDrawFRRect.h"

CInstDrawFRRect::CInstDrawFRRect(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawFRRect::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawFRRect::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
