#include "frontpanel/InstDrawFill.h"

CInstDrawFill::CInstDrawFill(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawFill::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawFill::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
