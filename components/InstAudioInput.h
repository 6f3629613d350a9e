// CInstAudioInput: one channel of the host's audio input as a mono stream; the channel,
// 0 to 15, comes from its integer input, and the synth feeds the component's list.
#pragma once
#include "engine/Inst.h"

class CInstAudioInput : public CInst {
public:
    using CInst::CInst;
    // Leaves the synth's list of the channel it joined last.
    ~CInstAudioInput() override;
    const char* GetClassName() const override { return "CInstAudioInput"; }

    static constexpr WORD kTypeId = 281;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    DWORD m_channel = 0; // the channel whose list the component joined last
};
