#include "frontpanel/InstMouseEvent.h"

CInstMouseEvent::CInstMouseEvent(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstMouseEvent::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMouseEvent::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
