// CInstRTWave: real-time wave capture: records lane 0 of its input stream over the next N
// sample ticks of the render loop into a graph, then fires its graph output.
#pragma once
#include "engine/Inst.h"

class CInstRTWave : public CInst {
public:
    using CInst::CInst;
    // Leaves the synth's per-sample list: every entry of it goes.
    ~CInstRTWave() override;
    const char* GetClassName() const override { return "CInstRTWave"; }

    static constexpr WORD kTypeId = 189;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
