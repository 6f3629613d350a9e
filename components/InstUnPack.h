// CInstUnPack: four mono streams from one poly stream: output i carries lane i of the input.
#pragma once
#include "components/StreamBlockLayouts.h"
#include "components/UnitRegistrations.h"
#include "engine/Inst.h"
#include "engine/codegen/CodeContract.h"

extern "C" {
void UnPackTick0();
void UnPackTick1();
void UnPackTick2();
void UnPackTick3();
}

class CInstUnPack : public CInst {
public:
    using CInst::CInst;
    // Leaves every unit it registered with.
    ~CInstUnPack() override;
    const char* GetClassName() const override { return "CInstUnPack"; }

    static constexpr WORD kTypeId = 306;
    static constexpr int kOutputs = 4;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // A unit travels down every output once.
    void BuildCodeRight(CDynCode* unit, int index) override;
    // Outputs 0 to 3: each builds its own block on its first request for a unit and answers
    // its closure; without a unit the last closure. Other indices get nothing. The speed is
    // the default: no stream rate.
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    void ReleaseDynCode(CDynCode* unit) override;

    CAnnounceRecord m_announce;
    CBuildRecord m_builds[kOutputs];

private:
    void Build(CDynCode* unit, int output);
    CUnitRegistrations m_registrations;
};
