/*
 * Stretches the contrast of a plane in two passes: Compute first finds the lowest and highest
 * byte, then maps each pixel by its distance from the lowest.
 */
#include "frontpanel/InstArgbNorm.h"

#include <algorithm>

CInstArgbNorm::CInstArgbNorm(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CArgbOperation(synth, parent, symbol, x, y, frontX, frontY)
{
}

std::unique_ptr<CBytePlane> CInstArgbNorm::Compute()
{
    const CBytePlane* source = PullPlane(0);
    if (!source)
        return nullptr;
    const BYTE* from = source->m_data.get();
    const auto [lowest, highest] = std::minmax_element(from, from + source->PixelCount());
    // An empty plane has no element to dereference; both ends become 0 and the flat case below
    // takes it.
    const int lo = source->PixelCount() ? *lowest : 0;
    const int hi = source->PixelCount() ? *highest : 0;
    if (hi == lo)
        return MapPixels(source, [](int) { return 0; });
    // The step is kept as a 32-bit float, so the largest byte maps to 254 for some ranges.
    const float step = 1.0f / float(hi - lo);
    // The cast drops the fraction: with lo 50 and hi 150, a byte of 100 gives 127 and 150 gives
    // 254.
    return MapPixels(source, [lo, step](int v) { return int(double(v - lo) * double(step) * 255.0); });
}

void CInstArgbNorm::TriggerId(CInst* sender, UINT stamp, int)
{
    FireFirstOutput(*this, sender, stamp);
}

void CInstArgbNorm::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstArgbNorm::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
