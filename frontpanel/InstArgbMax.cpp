/*
 * Gives CombineInputs the rule for one pair of pixels, the larger byte, so 40 against 90 yields
 * 90; pulling and pairing the planes happens there.
 */
#include "frontpanel/InstArgbMax.h"

#include <algorithm>

CInstArgbMax::CInstArgbMax(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CArgbOperation(synth, parent, symbol, x, y, frontX, frontY)
{
}

std::unique_ptr<CBytePlane> CInstArgbMax::Compute()
{
    return CombineInputs([](int a, int b) { return std::max(a, b); });
}

void CInstArgbMax::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstArgbMax::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
