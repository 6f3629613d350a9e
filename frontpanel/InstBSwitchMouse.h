// CInstBSwitchMouse: a switch that lets mouse events through while its boolean input
// is true.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstBSwitchMouse : public CInst {
public:
    CInstBSwitchMouse(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstBSwitchMouse"; }

    // Passes any event on down output 0 unchanged while input 1 answers true, asked at
    // each event. Answers false.
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom,
                         int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 279;
};
