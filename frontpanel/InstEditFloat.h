// CInstEditFloat: an edit box for a float. Its record keeps the text of the box, from
// which the value is read back.
#pragma once
#include "frontpanel/InstEditNumber.h"

class CInstEditFloat : public CInstEditNumber<float> {
public:
    CInstEditFloat(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstEditFloat"; }

    // The value, whatever the stamp and the output.
    float GetFloat(UINT stamp, int index) override;
    // Generic header, then the text (escaped); the value is the text read as a number.
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 273;
};
