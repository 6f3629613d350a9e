#include "frontpanel/InstMouseToXY.h"

CInstMouseToXY::CInstMouseToXY(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstMouseToXY::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMouseToXY::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
