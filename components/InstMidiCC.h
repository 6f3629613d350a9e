// CInstMidiCC: follows one MIDI controller, whose number it reads from an integer input.
#pragma once
#include "engine/Inst.h"

class CInstMidiCC : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMidiCC"; }

    static constexpr WORD kTypeId = 283;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
