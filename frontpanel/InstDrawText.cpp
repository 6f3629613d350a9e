#include "frontpanel/InstDrawText.h"

CInstDrawText::CInstDrawText(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawText::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawText::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
