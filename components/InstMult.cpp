/*
 * Multiplies two inputs for several kinds of request. Floats can be pulled, with one cached
 * product per stamp, or pushed through SetFloat, which works on held values of its own. Mono
 * blocks are multiplied sample by sample, while generated stream code is left to the inherited
 * m_stream. The symbol's key decides which type id is saved.
 */
#include "components/InstMult.h"

#include <cstring>
#include <vector>
#include "components/TypeRows.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {37, "MultFloat"},
    {45, "Mult"},
    {104, "MultSample"},
    {106, "MultSampleDot"},
    {117, "MultMono"},
};
// The fallback id, equal to that of the MultFloat row.
const WORD kDefaultTypeId = 37;

// Copies the bit pattern without converting it: 0x3F800000 becomes 1.0. BitsFromFloat is the
// reverse.
float FloatFromBits(DWORD bits)
{
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

DWORD BitsFromFloat(float value)
{
    DWORD bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}
}

WORD CInstMult::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::Key, kDefaultTypeId);
}

void CInstMult::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMult::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }

void CInstMult::TriggerId(CInst*, UINT stamp, int)
{
    // When one change reaches both inputs with the same stamp, only the first arrival goes on.
    if (stamp == m_lastEventStamp)
        return;
    m_lastEventStamp = stamp;
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, stamp);
}

float CInstMult::GetFloat(UINT stamp, int)
{
    // The inputs are pulled inside the lambda, so a product already held for this stamp costs no
    // upstream request.
    return m_floatProduct.Get(stamp, [&] {
        const float a = GetInput(0) ? GetInput(0)->GetFloat(stamp) : 0.0f;
        const float b = GetInput(1) ? GetInput(1)->GetFloat(stamp) : 0.0f;
        return a * b;
    });
}

float CInstMult::GetValueLeft(CDynCode* unit, UINT stamp, int)
{
    // Has its own cache: a float request and a value request with the same stamp must not receive
    // each other's product.
    return m_valueProduct.Get(stamp, [&] {
        const float a = GetInput(0) ? GetInput(0)->GetValueLeft(unit, stamp) : 0.0f;
        const float b = GetInput(1) ? GetInput(1)->GetValueLeft(unit, stamp) : 0.0f;
        return a * b;
    });
}

void CInstMult::SetFloat(DWORD w1, DWORD w2, int index)
{
    // Both held values start at 1, so a lone input passes unchanged: 0.5 at input 0 sends 0.5,
    // then 4 at input 1 sends 2.
    if (index == 0)
        m_held0 = FloatFromBits(w1);
    else if (index == 1)
        m_held1 = FloatFromBits(w1);
    if (CInstOutput* out = GetOutput(0))
        out->SetFloat(BitsFromFloat(m_held1 * m_held0), w2);
}

void CInstMult::GetMonoBlockLeft(DWORD a1, DWORD a2, float* block, int n, int, int, UINT stamp)
{
    if (!block || n <= 0)
        return;
    // The scratch blocks start at zero, so an absent input counts as silence.
    std::vector<float> first(size_t(n), 0.0f);
    std::vector<float> second(size_t(n), 0.0f);
    if (CInstInput* in = GetInput(0))
        in->GetMonoBlockLeft(a1, a2, first.data(), n, stamp);
    if (CInstInput* in = GetInput(1))
        in->GetMonoBlockLeft(a1, a2, second.data(), n, stamp);
    for (int k = 0; k < n; ++k)
        block[k] = second[size_t(k)] * first[size_t(k)];
}

void CInstMult::GetPointers2Left(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    // The last argument tells the shared stream code how to treat the case of two absent inputs.
    m_stream.GetPointers2(*this, unit, pCode, pData, kMultBothAbsent);
}

void CInstMult::BuildCode2Right(CDynCode* unit, int) { m_stream.Announce2(*this, unit); }
