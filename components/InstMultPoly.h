// CInstMultPoly: the lane-wise product of two poly streams.
#pragma once
#include "components/TwoInputStream.h"
#include "engine/Inst.h"

class CInstMultPoly : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMultPoly"; }

    static constexpr WORD kTypeId = 45;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    short GetSpeedLeft(UINT stamp, int index) override;
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    void BuildCodeRight(CDynCode* unit, int index) override;

    CTwoInputStream m_stream;
};
