// CInstMidiCCLearn: learns the number of the next MIDI controller that moves after a Learn trigger.
#pragma once
#include "engine/Inst.h"

class CInstMidiCCLearn : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstMidiCCLearn"; }

    static constexpr WORD kTypeId = 284;
    void MidiEvent(int status, int channel, int data1, int data2, int w1, int w2, int w3, int w4,
                   int index) override;
    int GetInt(UINT stamp, int index) override;
    // A "Learn" event on input 1 arms the learner.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    int m_learned = 0;     // the learned controller number; kept when the learned flag clears
    BYTE m_bArmed = 0;     // the next control change is learned
    BYTE m_bLearned = 0;   // a number is learned; another controller moving fires output 1
};
