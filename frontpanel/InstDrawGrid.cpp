#include "frontpanel/InstDrawGrid.h"

CInstDrawGrid::CInstDrawGrid(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawGrid::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawGrid::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
