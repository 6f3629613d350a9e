// CInstMidiCCLearn: learns the number of the next MIDI controller that moves after a Learn trigger.
#pragma once
#include "engine/Inst.h"

class CInstMidiCCLearn : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMidiCCLearn"; }

    static constexpr WORD kTypeId = 284;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
