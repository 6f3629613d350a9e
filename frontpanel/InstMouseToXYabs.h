// CInstMouseToXYabs: the mouse pointer in grid units of the view (its pixels over the
// zoom), on two float outputs, sent at every mouse event.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "engine/Inst.h"

class CInstMouseToXYabs : public CInst {
public:
    CInstMouseToXYabs(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstMouseToXYabs"; }

    // Any code: the position is kept and outputs 0 and 1 fire, each with a fresh stamp. A
    // zoom below 1 gives no position: the event is ignored. Answers false.
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom,
                         int index) override;
    // Output 0 answers x, output 1 y, any other 0.
    float GetFloat(UINT stamp, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 278;

    float m_x = 0.0f;
    float m_y = 0.0f;
};
