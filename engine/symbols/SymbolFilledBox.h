// Base of the shapes that fill their box with a solid colour: every placement and the
// shadow fill the box the same way; a subclass says what figure fills it.
#pragma once
#include "engine/symbols/SymbolBox.h"

class CSymbolFilledBox : public CSymbolBox {
public:
    const char* GetClassName() const override { return "CSymbolFilledBox"; }

    void Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy) override;
    void DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy) override;
    void DrawAt(Gdiplus::Graphics* graphics, int scale, DWORD unused, int px, int py) override;
    void DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py) override;
    void DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy) override;

    BYTE m_flag = 0;

protected:
    // Fills the figure in the pixel box with the brush.
    virtual void FillFigure(Gdiplus::Graphics* graphics, Gdiplus::Brush* brush, const PixelBox& box) const = 0;
    void Fill(Gdiplus::Graphics* graphics, const SymbolColor& color, const PixelBox& box) const;
};
