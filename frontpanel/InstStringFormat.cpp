#include "frontpanel/InstStringFormat.h"

CInstStringFormat::CInstStringFormat(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                     int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstStringFormat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstStringFormat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
