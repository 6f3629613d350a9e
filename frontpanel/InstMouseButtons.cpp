#include "frontpanel/InstMouseButtons.h"

CInstMouseButtons::CInstMouseButtons(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                     int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstMouseButtons::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMouseButtons::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
