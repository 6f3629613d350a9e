// CInstMouseEvent: splits the button events that reach it by state: state 1 goes on down
// output 0, state 2 down output 1, unchanged; other states are ignored. Mouse events are
// ignored.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/MouseRelay.h"

class CInstMouseEvent : public CInstMouseRelay {
public:
    CInstMouseEvent(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstMouseEvent"; }

    void MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 33;

protected:
    const char* TypeKey() const override { return "MouseEvent"; }
};
