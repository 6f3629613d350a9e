#include "frontpanel/InstConvBmpToArgb.h"

CInstConvBmpToArgb::CInstConvBmpToArgb(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                       int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstConvBmpToArgb::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstConvBmpToArgb::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
