#include "frontpanel/InstDrawRRect.h"

CInstDrawRRect::CInstDrawRRect(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawRRect::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawRRect::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
