// CInstFloatToMono: turns an event-side float into a mono stream. Each unit's block keeps
// the float read when the block was built; a per-sample request reads the input afresh.
#pragma once
#include "components/StreamBlockLayouts.h"
#include "components/UnitRegistrations.h"
#include "engine/Inst.h"
#include "engine/codegen/CodeContract.h"

class CInstFloatToMono : public CInst {
public:
    static constexpr WORD kTypeId = 297;
    // The lane-row block (StreamBlockLayouts.h).
    static constexpr int kBlockBytes = kLaneRowBlockBytes;
    static constexpr int kValueRowOffset = kLaneRowValue;

    using CInst::CInst;
    ~CInstFloatToMono() override;
    const char* GetClassName() const override { return "CInstFloatToMono"; }

    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    void ReleaseDynCode(CDynCode* unit) override;
    float GetSampleLeft(UINT stamp, int index) override;
    short GetSpeedLeft(UINT stamp, int index) override;
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    CBuildRecord m_build;

private:
    float ReadInput();
    CUnitRegistrations m_registrations;
};
