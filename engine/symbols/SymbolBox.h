// Base of the shapes drawn in a box (x, y, width, height) in grid units with one colour:
// the box placed in each of the ways a shape is drawn, and the box's bounds.
#pragma once
#include "engine/symbols/SymbolColor.h"
#include "engine/symbols/SymbolShape.h"

class CSymbolBox : public CSymbolShape {
public:
    const char* GetClassName() const override { return "CSymbolBox"; }

    void SetBox(double x, double y, double width, double height, const SymbolColor& color);

    int GetLeft() const override;
    int GetTop() const override;
    int GetRight() const override;
    int GetBottom() const override;

    double m_x = 0.0;
    double m_y = 0.0;
    double m_width = 0.0;
    double m_height = 0.0;
    SymbolColor m_color;

protected:
    PixelBox GridBox(int scale, int gx, int gy) const;
    PixelBox ScaledBox(double scale, double ox, double oy) const;
    PixelBox OriginBox(int scale, int px, int py) const;
    PixelBox ShadowBox(int scale, int gx, int gy) const;
};
