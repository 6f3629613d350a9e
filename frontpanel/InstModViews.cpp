#include "frontpanel/InstModViews.h"

CInstModViews::CInstModViews(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstModViews::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstModViews::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
