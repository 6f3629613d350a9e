// An arc of the ellipse inscribed in a box, drawn with a pen; part of connector glyphs.
#pragma once
#include "engine/symbols/SymbolBox.h"

class CSymbolArc : public CSymbolBox {
public:
    const char* GetClassName() const override { return "CSymbolArc"; }

    void Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy) override;
    void DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy) override;
    void DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py) override;
    void AddToPath(Gdiplus::GraphicsPath* path, int scale, int gx, int gy) override;
    void AddToPathScaled(Gdiplus::GraphicsPath* path, double scale, double ox, double oy) override;

    double m_startAngle = 0.0; // degrees; positive turns clockwise (y grows downwards)
    double m_sweepAngle = 0.0;
    double m_penWidth = 0.0;

private:
    void DrawIn(Gdiplus::Graphics* graphics, const PixelBox& box, float penWidth) const;
    void AddArcTo(Gdiplus::GraphicsPath* path, const PixelBox& box) const;
};
