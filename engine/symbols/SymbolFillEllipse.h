// An ellipse filled with a solid colour: connector discs and small dots in type boxes.
#pragma once
#include "engine/symbols/SymbolFilledBox.h"

class CSymbolFillEllipse : public CSymbolFilledBox {
public:
    const char* GetClassName() const override { return "CSymbolFillEllipse"; }

    void DrawBlend(Gdiplus::Graphics* graphics, int scale, int gx, int gy, double t) override;

    SymbolColor m_blendFrom; // no builder sets the blend colours or the blend flag
    SymbolColor m_blendTo;
    BYTE m_bBlend = 0; // clear: blended drawing draws nothing

protected:
    void FillFigure(Gdiplus::Graphics* graphics, Gdiplus::Brush* brush, const PixelBox& box) const override;
};
