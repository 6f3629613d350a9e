// A rectangle filled with a solid colour: type-box bodies and edit-box backgrounds.
#pragma once
#include "engine/symbols/SymbolColor.h"
#include "engine/symbols/SymbolShape.h"

class CSymbolFillRect : public CSymbolShape {
public:
    const char* GetClassName() const override { return "CSymbolFillRect"; }

    void Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy) override;
    void DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy) override;
    void DrawAt(Gdiplus::Graphics* graphics, int scale, DWORD unused, int px, int py) override;
    void DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py) override;
    void DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy) override;
    int GetLeft() const override;
    int GetTop() const override;
    int GetRight() const override;
    int GetBottom() const override;

    double m_x = 0.0;
    double m_y = 0.0;
    double m_width = 0.0;
    double m_height = 0.0;
    SymbolColor m_color;
    BYTE m_flag = 0;

private:
    void Fill(Gdiplus::Graphics* graphics, const SymbolColor& color, const PixelBox& box) const;
};
