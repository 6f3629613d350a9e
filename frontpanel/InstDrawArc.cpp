#include "frontpanel/InstDrawArc.h"

CInstDrawArc::CInstDrawArc(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawArc::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawArc::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
