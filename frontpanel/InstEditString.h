// CInstEditString: an edit box for a text. Its record keeps the text.
#pragma once
#include "frontpanel/InstEditBase.h"

class CInstEditString : public CInstEditBase {
public:
    CInstEditString(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstEditString"; }

    // The text, whatever the output.
    CString GetString(int index) override;
    // A value that arrived (once per stamp, as in the edit base): the text becomes input
    // 0's string; output 0 fires with the incoming sender and stamp unless the control's
    // notification fired it.
    void ValueToText() override;
    // Generic header, then the text (escaped).
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 271;

protected:
    // Every change of the control's text fires output 0 with a fresh stamp, also while a
    // text that arrived is being shown.
    void TextChanged() override;
};
