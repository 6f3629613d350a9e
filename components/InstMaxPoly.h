// CInstMaxPoly: the lane-wise larger of two poly streams.
#pragma once
#include "components/TwoInputStream.h"
#include "engine/Inst.h"

class CInstMaxPoly : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMaxPoly"; }

    static constexpr WORD kTypeId = 291;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    short GetSpeedLeft(UINT stamp, int index) override;
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    void BuildCodeRight(CDynCode* unit, int index) override;

    CTwoInputStream m_stream;
};
