#include "frontpanel/InstArgbInv.h"

CInstArgbInv::CInstArgbInv(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CArgbOperation(synth, parent, symbol, x, y, frontX, frontY)
{
}

std::unique_ptr<CBytePlane> CInstArgbInv::Compute()
{
    const CBytePlane* source = PullPlane(0);
    std::unique_ptr<CBytePlane> result = source ? CBytePlane::Make(source->m_width, source->m_height) : nullptr;
    if (!result)
        return nullptr;
    const BYTE* from = source->m_data.get();
    BYTE* to = result->m_data.get();
    for (size_t i = 0; i < result->PixelCount(); ++i)
        to[i] = BYTE(255 - from[i]);
    return result;
}

void CInstArgbInv::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstArgbInv::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
