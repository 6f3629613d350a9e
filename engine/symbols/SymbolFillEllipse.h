// An ellipse filled with a solid colour: connector discs and small dots in type boxes.
#pragma once
#include "engine/symbols/SymbolColor.h"
#include "engine/symbols/SymbolShape.h"

class CSymbolFillEllipse : public CSymbolShape {
public:
    const char* GetClassName() const override { return "CSymbolFillEllipse"; }

    void Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy) override;
    void DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy) override;
    void DrawAt(Gdiplus::Graphics* graphics, int scale, DWORD unused, int px, int py) override;
    void DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py) override;
    void DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy) override;
    void DrawBlend(Gdiplus::Graphics* graphics, int scale, int gx, int gy, double t) override;
    int GetLeft() const override;
    int GetTop() const override;
    int GetRight() const override;
    int GetBottom() const override;

    double m_x = 0.0;
    double m_y = 0.0;
    double m_width = 0.0;
    double m_height = 0.0;
    SymbolColor m_color;
    SymbolColor m_blendFrom; // no builder sets the blend colours or the blend flag
    SymbolColor m_blendTo;
    BYTE m_flag = 0;
    BYTE m_bBlend = 0; // clear: blended drawing draws nothing

private:
    void Fill(Gdiplus::Graphics* graphics, const SymbolColor& color, const PixelBox& box) const;
};
