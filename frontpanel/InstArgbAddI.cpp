/*
 * Shifts the brightness of a plane by an integer and keeps each sum within a byte. Compute pulls
 * the plane first, then the number, and leaves the walk over the pixels to MapPixels; TriggerId
 * passes on events from the number input alone.
 */
#include "frontpanel/InstArgbAddI.h"

#include <algorithm>
#include "engine/InstInput.h"
#include "engine/PassStamp.h"

namespace {
constexpr int kNumberInput = 1;
}

CInstArgbAddI::CInstArgbAddI(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CArgbOperation(synth, parent, symbol, x, y, frontX, frontY)
{
}

std::unique_ptr<CBytePlane> CInstArgbAddI::Compute()
{
    const CBytePlane* source = PullPlane(0);
    CInstInput* number = GetInput(kNumberInput);
    const int n = number ? number->GetInt(TakePassStamp()) : 0;
    // Beyond +-255 every byte clamps alike; bounding n first keeps v + n from overflowing.
    const int step = std::clamp(n, -255, 255);
    // With step 10 a byte of 250 gives 255, and with step -10 a byte of 3 gives 0.
    return MapPixels(source, [step](int v) { return std::clamp(v + step, 0, 255); });
}

void CInstArgbAddI::TriggerId(CInst* sender, UINT stamp, int index)
{
    if (index == kNumberInput)
        FireFirstOutput(*this, sender, stamp);
}

void CInstArgbAddI::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstArgbAddI::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
