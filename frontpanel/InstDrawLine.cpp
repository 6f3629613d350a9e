#include "frontpanel/InstDrawLine.h"

CInstDrawLine::CInstDrawLine(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawLine::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawLine::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
