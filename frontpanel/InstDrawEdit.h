// CInstDrawEdit: the front panel's edit box, an element of the draw chain that keeps a
// real edit control over its area in each window the chain is drawn for. Its record
// keeps the text of the controls.
#pragma once
#include "frontpanel/InstDrawBase.h"

class CInstDrawEdit : public CInstDrawBase {
public:
    CInstDrawEdit(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawEdit"; }

    // Generic header, then the text (escaped).
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 211;

    CString m_text; // the text of the controls and of output 1
};
