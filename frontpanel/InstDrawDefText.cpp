#include "frontpanel/InstDrawDefText.h"

CInstDrawDefText::CInstDrawDefText(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                   int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawDefText::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawDefText::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
