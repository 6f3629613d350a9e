// An arc of the ellipse inscribed in a box, drawn with a pen; part of connector glyphs.
#pragma once
#include "engine/symbols/SymbolColor.h"
#include "engine/symbols/SymbolShape.h"

class CSymbolArc : public CSymbolShape {
public:
    const char* GetClassName() const override { return "CSymbolArc"; }

    void Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy) override;
    void DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy) override;
    void DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py) override;
    void AddToPath(Gdiplus::GraphicsPath* path, int scale, int gx, int gy) override;
    void AddToPathScaled(Gdiplus::GraphicsPath* path, double scale, double ox, double oy) override;
    int GetLeft() const override;
    int GetTop() const override;
    int GetRight() const override;
    int GetBottom() const override;

    double m_startAngle = 0.0; // degrees; positive turns clockwise (y grows downwards)
    double m_sweepAngle = 0.0;
    double m_x = 0.0;
    double m_y = 0.0;
    double m_width = 0.0;
    double m_height = 0.0;
    double m_penWidth = 0.0;
    SymbolColor m_color;

private:
    void DrawIn(Gdiplus::Graphics* graphics, const PixelBox& box, float penWidth) const;
    void AddArcTo(Gdiplus::GraphicsPath* path, const PixelBox& box) const;
};
