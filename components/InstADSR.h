// CInstADSR: the voice envelope: a four-lane attack, decay, sustain and release stream. The
// code unit moves each lane's stage on note-on and note-off; the shared tick routine
// (InstADSR.S) moves the value and the stage, and a lane ends once its release is over.
#pragma once
#include "components/StreamBlockLayouts.h"
#include "engine/Inst.h"
#include "engine/codegen/CodeContract.h"

// The envelope's data block is laid out in StreamBlockLayouts.h.
constexpr float kADSRIdleStage = 0.5f;
// Shorter times are raised to this (a stage then completes in one tick).
constexpr float kADSRShortestTime = 0.00001f;
constexpr double kTicksPerSecond = 44100.0;

extern "C" void ADSRTick();

class CInstADSR : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstADSR"; }

    static constexpr WORD kTypeId = 39;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Keeps a copy of the input's new value; blocks already built do not change.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // A new unit gets its block at once and travels down output 0; a unit already built
    // for is not forwarded again.
    void BuildCodeRight(CDynCode* unit, int index) override;
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    // Per sample.
    short GetSpeedLeft(UINT stamp, int index) override;
    // "Attack", "Decay", "Sustain", "Release"; the empty string for any other index.
    CString GetInputName(int index) override;

    // The step per tick of a stage that lasts `seconds` (for a fall of 1.0).
    static float RatePerTick(float seconds);

    CBuildRecord m_build;
    int m_blockOffset = 0;    // of the last block within its unit's data area
    float m_inputs4[4] = {0.0f, 0.5f, 0.0f, 0.05f};  // Attack, Decay, Sustain, Release as last received

private:
    void Build(CDynCode* unit);
};
