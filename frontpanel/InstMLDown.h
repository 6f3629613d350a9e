// CInstMLDown: a mouse component that passes button-down events on down output 0
// and claims the click; hovering over it shows the hand cursor.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstMLDown : public CInst {
public:
    CInstMLDown(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstMLDown"; }

    // Code 0 goes on with the click claimed (answers false); code 3 claims the hover
    // (answers true); the rest is ignored.
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom,
                         int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 206;
};
