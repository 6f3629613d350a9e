// CInstMouseToXY: the mouse pointer in grid units relative to the view's shifted origin
// (its mouse offset, moved by the transposes above), on two float outputs, sent at every
// mouse event; a button event sends its own position.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/MouseRelay.h"

class CInstMouseToXY : public CInstMouseRelay {
public:
    CInstMouseToXY(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstMouseToXY"; }

    // Any code: the position is kept and outputs 0 and 1 fire, each with a fresh stamp. A
    // zoom below 1 gives no position: the event is ignored. Answers false.
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom,
                         int index) override;
    // The event's x and y become the position, and outputs 0 and 1 fire.
    void MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra, int index) override;
    // Output 0 answers x, output 1 y, any other 0.
    float GetFloat(UINT stamp, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 34;

    float m_x = 0.0f;
    float m_y = 0.0f;

protected:
    const char* TypeKey() const override { return "MouseToXY"; }
};
