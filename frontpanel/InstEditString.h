// CInstEditString: an edit box for a text. Its record keeps the text.
#pragma once
#include "frontpanel/InstEditBase.h"

class CInstEditString : public CInstEditBase {
public:
    CInstEditString(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstEditString"; }

    // Generic header, then the text (escaped).
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 271;
};
