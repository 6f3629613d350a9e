// CInstPBend: follows pitch-bend messages and answers the bend as an integer value.
#pragma once
#include "engine/Inst.h"

class CInstPBend : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstPBend"; }

    static constexpr WORD kTypeId = 282;
    void MidiEvent(int status, int channel, int data1, int data2, int w1, int w2, int w3, int w4,
                   int index) override;
    int GetInt(UINT stamp, int index) override;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    int m_value = 0;  // the most significant seven bits of the last bend
};
