// CInstMouseButtons: splits the button events that reach it by button number: button n
// (0 to 3) goes on down output n unchanged; other numbers are ignored. Mouse events are
// ignored.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/MouseRelay.h"

class CInstMouseButtons : public CInstMouseRelay {
public:
    CInstMouseButtons(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstMouseButtons"; }

    void MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 32;

protected:
    const char* TypeKey() const override { return "MouseButtons"; }
};
