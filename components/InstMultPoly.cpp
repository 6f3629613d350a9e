#include "components/InstMultPoly.h"

namespace {
const char kBothAbsent[] = "CInstMult::GetPointersLeft> speed0==-1 speed1==-1";
}

void CInstMultPoly::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMultPoly::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

short CInstMultPoly::GetSpeedLeft(UINT stamp, int) { return m_stream.Speed(*this, stamp); }

void CInstMultPoly::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    m_stream.GetPointers(*this, unit, pCode, pData, TwoInputOp::Mult, kBothAbsent);
}

void CInstMultPoly::BuildCodeRight(CDynCode* unit, int) { m_stream.Announce(*this, unit); }
