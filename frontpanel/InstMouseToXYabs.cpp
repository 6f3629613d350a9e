#include "frontpanel/InstMouseToXYabs.h"

CInstMouseToXYabs::CInstMouseToXYabs(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                     int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstMouseToXYabs::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMouseToXYabs::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
