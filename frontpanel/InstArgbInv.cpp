/*
 * Maps each byte v of the plane at input 0 to 255 - v, so 200 becomes 55 and a second inversion
 * restores it.
 */
#include "frontpanel/InstArgbInv.h"

CInstArgbInv::CInstArgbInv(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CArgbOperation(synth, parent, symbol, x, y, frontX, frontY)
{
}

std::unique_ptr<CBytePlane> CInstArgbInv::Compute()
{
    return MapPixels(PullPlane(0), [](int v) { return 255 - v; });
}

void CInstArgbInv::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstArgbInv::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
