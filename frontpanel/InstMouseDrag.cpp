#include "frontpanel/InstMouseDrag.h"

CInstMouseDrag::CInstMouseDrag(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstMouseDrag::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMouseDrag::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
