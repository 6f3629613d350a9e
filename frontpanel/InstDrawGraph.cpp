#include "frontpanel/InstDrawGraph.h"

CInstDrawGraph::CInstDrawGraph(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawGraph::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawGraph::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
