// A filled rectangle with corners rounded by one grid unit, built on whole pixels: the
// bodies and title bars of labelled type boxes. It reports no bounds.
#pragma once
#include "engine/symbols/SymbolColor.h"
#include "engine/symbols/SymbolShape.h"

// The shadow of a rounded rectangle lies this many pixels right and down, at any scale.
constexpr int kRoundRectShadowPixels = 6;

class CSymbolRoundRect : public CSymbolShape {
public:
    const char* GetClassName() const override { return "CSymbolRoundRect"; }

    void Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy) override;
    void DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py) override;
    void DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy) override;

    double m_x = 0.0;
    double m_y = 0.0;
    double m_width = 0.0;
    double m_height = 0.0;
    SymbolColor m_color;

private:
    // Fills the path whose top-left pixel is (x0, y0).
    void FillAt(Gdiplus::Graphics* graphics, const SymbolColor& color, int scale, int x0, int y0) const;
};
