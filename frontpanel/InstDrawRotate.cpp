#include "frontpanel/InstDrawRotate.h"

CInstDrawRotate::CInstDrawRotate(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawRotate::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawRotate::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
