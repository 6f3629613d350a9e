// CInstMinPoly: the lane-wise smaller of two poly streams.
#pragma once
#include "components/TwoInputStream.h"
#include "engine/Inst.h"

class CInstMinPoly : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMinPoly"; }

    static constexpr WORD kTypeId = 292;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    short GetSpeedLeft(UINT stamp, int index) override;
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    void BuildCodeRight(CDynCode* unit, int index) override;

    CTwoInputStream m_stream;
};
