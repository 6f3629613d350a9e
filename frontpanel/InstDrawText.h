// CInstDrawText: the front-panel element that draws a text in its area (1 Text, 2 Font,
// 3 Area, 4 Colour, 5 SFormat) with a font, a colour and a string format. Without a font it
// draws nothing; without a format it centres the text on each line.
// Its archive record is the generic component record, with no class data.
#pragma once
#include "frontpanel/InstDrawAreaElement.h"

class CInstDrawText : public CInstDrawAreaElement {
public:
    CInstDrawText(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstDrawText"; }

    // The whole text, laid out in the area's pixels.
    void VDraw(int originX, int originY, CViewBase* parent, Gdiplus::Graphics* g, float scale) override;
    // Area: old and new; any other input: the current area. Regions in whole units, one
    // unit larger on every side than the area.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Grows the box by m_area and passes the request on.
    void GetMaxAreaRight(float* left, float* top, float* right, float* bottom, int index) override;

    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    static constexpr WORD kTypeId = 207;
};
