#include "components/InstMaxPoly.h"

namespace {
const char kBothAbsent[] = "CInstMult::GetPointersLeft> speed0==-1 speed1==-1";
}

void CInstMaxPoly::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMaxPoly::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

short CInstMaxPoly::GetSpeedLeft(UINT stamp, int) { return m_stream.Speed(*this, stamp); }

void CInstMaxPoly::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int)
{
    m_stream.GetPointers(*this, unit, pCode, pData, TwoInputOp::Max, kBothAbsent);
}

void CInstMaxPoly::BuildCodeRight(CDynCode* unit, int) { m_stream.Announce(*this, unit); }
