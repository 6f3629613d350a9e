// CInstConvStringToFloat: the number that its string input spells, as a float value.
#pragma once
#include "engine/Inst.h"

class CInstConvStringToFloat : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstConvStringToFloat"; }

    static constexpr WORD kTypeId = 84;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // Input 0's string read as a decimal number, as far as one reaches, the same in every
    // locale: blanks, an optional sign, digits with an optional decimal point, an optional
    // exponent. 0.0 when no number starts the text; hex, "inf" and "nan" are no numbers,
    // and a number beyond the float range gives the largest float of its sign.
    float GetFloat(UINT stamp, int index) override;
    // Relay: every event fires output 0 with the sender and stamp it came with.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
};
