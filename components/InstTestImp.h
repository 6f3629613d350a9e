// CInstTestImp: a test source for examining a chain of stream components: on a trigger it
// makes a code unit and announces it downstream; its own stream is a unit impulse, 1.0 in
// all four lanes on the tick whose stamp is 0 and 0.0 on every other tick.
//
// A unit that no component adopted is released before the trigger returns. An adopted one
// stays with this component, which releases it when it goes (with the synth at the latest).
#pragma once
#include <atomic>
#include "components/StreamBlockLayouts.h"
#include "components/UnitRegistrations.h"
#include "engine/Inst.h"
#include "engine/codegen/CodeContract.h"

extern "C" void TestImpTick();

class CInstTestImp : public CInst {
public:
    using CInst::CInst;
    ~CInstTestImp() override;
    const char* GetClassName() const override { return "CInstTestImp"; }

    static constexpr WORD kTypeId = 155;
    // The data block (StreamBlockLayouts.h): stamp word, then three rows.
    static constexpr int kBlockBytes = kTestImpBlockBytes;
    static constexpr int kOneRowOffset = kTestImpOneRow;
    static constexpr int kZeroRowOffset = kTestImpZeroRow;
    static constexpr int kResultRowOffset = kTestImpResultRow;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // An event at either input starts a test unit, unless this component's own announcement
    // is still running (a loop in the schematic).
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Builds the block on the first request for a unit.
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    // Per sample.
    short GetSpeedLeft(UINT stamp, int index) override;
    void ReleaseDynCode(CDynCode* unit) override;

    CBuildRecord m_build;

    // The adopted units this component keeps.
    int KeptUnits() const { return m_kept.GetSize(); }

private:
    // Sends the unit down output 0's links; false when a component released it on the way.
    bool Announce(CDynCode* unit);

    std::atomic<LONG> m_busy{0};  // set while a unit is announced
    CUnitRegistrations m_kept;
    CDynCode* m_pAnnounced = nullptr;
    bool m_bAnnouncedReleased = false;
};
