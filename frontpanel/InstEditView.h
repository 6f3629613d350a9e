// CInstEditView: keeps a text that it loads from its input on a trigger and offers it on
// its output. It has no edit control of its own. Its record keeps the text.
#pragma once
#include "engine/Inst.h"

class CInstEditView : public CInst {
public:
    CInstEditView(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstEditView"; }

    // The text, whatever the output; nothing is fired, the text waits to be pulled.
    CString GetString(int index) override;
    // An event at input 2 "Load" takes input 0's string as the text; input 0 and input 1
    // "Show" change nothing.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // In the schematic editor: three hover buttons, delete, properties and open.
    int GetEditKind() override { return 3; }
    int MapEditCode(int button) override;
    void InitValues() override {}
    // Generic header, a u8 geometry flag (when it is not 0, six u16 that are read and
    // ignored follow), then the text (escaped). The writer writes the flag as 0.
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 194;
    static constexpr int kGeometryWords = 6;
    static constexpr int kLoadInput = 2;

    CString m_text;
};
