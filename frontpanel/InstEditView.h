// CInstEditView: keeps a text that it loads from its input on a trigger and offers it on
// its output. It has no edit control of its own. Its record keeps the text.
#pragma once
#include "engine/Inst.h"

class CInstEditView : public CInst {
public:
    CInstEditView(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstEditView"; }

    // Generic header, a u8 geometry flag (when it is not 0, six u16 that are read and
    // ignored follow), then the text (escaped). The writer writes the flag as 0.
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 194;
    static constexpr int kGeometryWords = 6;

    CString m_text;
};
