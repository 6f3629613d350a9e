#include "frontpanel/InstDrawTranspose.h"

CInstDrawTranspose::CInstDrawTranspose(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                       int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawTranspose::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawTranspose::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
