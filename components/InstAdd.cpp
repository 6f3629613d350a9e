/*
 * Adds inputs 0 and 1 as floats, integers, stream values or strings, depending on which getter the
 * consumer calls; a missing input counts as zero or as the empty string. Events go on to output 0
 * with their stamp, and the symbol decides which type number a saved record carries.
 */
#include "components/InstAdd.h"

#include "components/TypeRows.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"

namespace {
// In the order in which the record writer tests them.
const CTypeRow kTypes[] = {
    {36, "AddFloat"},
    {243, "AddInt"},
    {94, "AddPoly"},
    {88, "AddString"},
    {107, "AddSample"},
    {108, "AddSampleDot"},
    {109, "AddSampleDotVert"},
};
const WORD kDefaultTypeId = 36;
}

WORD CInstAdd::TypeId() const
{
    return SelectTypeId(m_pSymbol, kTypes, TypeMatch::Key, kDefaultTypeId);
}

void CInstAdd::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstAdd::SaveBin(CArchive& ar) { SaveGenericRecord(ar, TypeId()); }

void CInstAdd::TriggerId(CInst*, UINT stamp, int)
{
    if (stamp == m_lastEventStamp)
        return;
    m_lastEventStamp = stamp;
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, stamp);
}

float CInstAdd::GetFloat(UINT stamp, int)
{
    return m_floatSum.Get(stamp, [&] {
        const float a = GetInput(0) ? GetInput(0)->GetFloat(stamp) : 0.0f;
        // Both inputs are asked with the caller's stamp, so a source that feeds both sees one
        // pass.
        const float b = GetInput(1) ? GetInput(1)->GetFloat(stamp) : 0.0f;
        return a + b;
    });
}

int CInstAdd::GetInt(UINT stamp, int)
{
    return m_intSum.Get(stamp, [&] {
        const int a = GetInput(0) ? GetInput(0)->GetInt(stamp) : 0;
        const int b = GetInput(1) ? GetInput(1)->GetInt(stamp) : 0;
        // Signed overflow would be undefined, so the sum is made unsigned: 2147483647 + 1 gives
        // -2147483648.
        return int(UINT(a) + UINT(b));  // wraps around in 32 bits
    });
}

float CInstAdd::GetValueLeft(CDynCode* unit, UINT stamp, int)
{
    return m_valueSum.Get(stamp, [&] {
        const float a = GetInput(0) ? GetInput(0)->GetValueLeft(unit, stamp) : 0.0f;
        const float b = GetInput(1) ? GetInput(1)->GetValueLeft(unit, stamp) : 0.0f;
        return a + b;
    });
}

CString CInstAdd::GetString(int)
{
    // Without a stamp there is nothing to cache by: each call asks both inputs again, and input
    // 0's text comes first.
    CString a = GetInput(0) ? GetInput(0)->GetString() : CString();
    CString b = GetInput(1) ? GetInput(1)->GetString() : CString();
    return a + b;
}
