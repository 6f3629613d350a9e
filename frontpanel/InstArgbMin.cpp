/*
 * Gives CombineInputs the rule for one pair of pixels, the smaller byte, so 40 against 90 yields
 * 40; this code keeps no state between calls.
 */
#include "frontpanel/InstArgbMin.h"

#include <algorithm>

CInstArgbMin::CInstArgbMin(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CArgbOperation(synth, parent, symbol, x, y, frontX, frontY)
{
}

std::unique_ptr<CBytePlane> CInstArgbMin::Compute()
{
    return CombineInputs([](int a, int b) { return std::min(a, b); });
}

void CInstArgbMin::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstArgbMin::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
