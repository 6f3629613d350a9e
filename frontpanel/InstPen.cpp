#include "frontpanel/InstPen.h"

CInstPen::CInstPen(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstPen::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstPen::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
