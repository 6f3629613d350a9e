#include "components/InstMinPoly.h"

namespace {
const char kBothAbsent[] = "CInstMult::GetPointersLeft> speed0==-1 speed1==-1";
}

void CInstMinPoly::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMinPoly::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

short CInstMinPoly::GetSpeedLeft(UINT stamp, int) { return m_stream.Speed(*this, stamp); }

void CInstMinPoly::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    m_stream.GetPointers(*this, unit, pCode, pData, TwoInputOp::Min, kBothAbsent);
}

void CInstMinPoly::BuildCodeRight(CDynCode* unit, int) { m_stream.Announce(*this, unit); }
