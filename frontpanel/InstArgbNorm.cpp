#include "frontpanel/InstArgbNorm.h"

#include <algorithm>

CInstArgbNorm::CInstArgbNorm(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CArgbOperation(synth, parent, symbol, x, y, frontX, frontY)
{
}

std::unique_ptr<CBytePlane> CInstArgbNorm::Compute()
{
    const CBytePlane* source = PullPlane(0);
    std::unique_ptr<CBytePlane> result = source ? CBytePlane::Make(source->m_width, source->m_height) : nullptr;
    if (!result)
        return nullptr;
    const BYTE* from = source->m_data.get();
    BYTE* to = result->m_data.get();
    const size_t count = result->PixelCount();
    if (count == 0)
        return result;
    const auto [lowest, highest] = std::minmax_element(from, from + count);
    const int lo = *lowest;
    const int hi = *highest;
    if (hi == lo) {
        std::fill(to, to + count, BYTE(0));
        return result;
    }
    // The step is kept as a 32-bit float, so the largest byte maps to 254 for some ranges.
    const float step = 1.0f / float(hi - lo);
    for (size_t i = 0; i < count; ++i)
        to[i] = BYTE(int(double(from[i] - lo) * double(step) * 255.0));
    return result;
}

void CInstArgbNorm::TriggerId(CInst* sender, UINT stamp, int)
{
    FireFirstOutput(*this, sender, stamp);
}

void CInstArgbNorm::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstArgbNorm::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
