// CInstMidiCC: follows one MIDI controller, whose number it reads from an integer input.
#pragma once
#include "engine/Inst.h"

class CInstMidiCC : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMidiCC"; }

    static constexpr WORD kTypeId = 283;
    void MidiEvent(int status, int channel, int data1, int data2, int w1, int w2, int w3, int w4,
                   int index) override;
    int GetInt(UINT stamp, int index) override;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    int m_value = 0;  // the last value of the followed controller
};
