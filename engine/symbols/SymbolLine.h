// A straight stroke with round caps, from (x, y) by (dx, dy): letters of connector
// glyphs, arrows of converter boxes.
#pragma once
#include "engine/symbols/SymbolColor.h"
#include "engine/symbols/SymbolShape.h"

class CSymbolLine : public CSymbolShape {
public:
    const char* GetClassName() const override { return "CSymbolLine"; }

    void SetStroke(double x, double y, double dx, double dy, double penWidth, const SymbolColor& color);

    void Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy) override;
    void DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy) override;
    void DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py) override;
    void AddToPath(Gdiplus::GraphicsPath* path, int scale, int gx, int gy) override;
    int GetLeft() const override;
    int GetTop() const override;
    // The end point's coordinates, whatever the signs of dx and dy.
    int GetRight() const override;
    int GetBottom() const override;

    double m_x = 0.0;
    double m_y = 0.0;
    double m_dx = 0.0;
    double m_dy = 0.0;
    double m_penWidth = 0.0;
    SymbolColor m_color;

private:
    void Stroke(Gdiplus::Graphics* graphics, float x0, float y0, float x1, float y1, float penWidth) const;
};
