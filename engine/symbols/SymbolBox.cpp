/*
 * Holds the grid box and colour shared by boxed shapes and turns the box into pixels for each way
 * of drawing. Subclasses pass the resulting PixelBox straight to GDI+.
 */
#include "engine/symbols/SymbolBox.h"

void CSymbolBox::SetBox(double x, double y, double width, double height, const SymbolColor& color)
{
    m_x = x;
    m_y = y;
    m_width = width;
    m_height = height;
    m_color = color;
}

// Bounds truncate toward zero, so they can lie inside the real box: x 1.5 with width 2.2 gives
// left 1 and right 3, not 3.7.
int CSymbolBox::GetLeft() const { return int(m_x); }
int CSymbolBox::GetTop() const { return int(m_y); }
int CSymbolBox::GetRight() const { return int(m_x + m_width); }
int CSymbolBox::GetBottom() const { return int(m_y + m_height); }

PixelBox CSymbolBox::GridBox(int scale, int gx, int gy) const
{
    return GridBoxToPixel(scale, m_x, m_y, m_width, m_height, gx, gy);
}

PixelBox CSymbolBox::ScaledBox(double scale, double ox, double oy) const
{
    return ScaledBoxToPixel(scale, m_x, m_y, m_width, m_height, ox, oy);
}

PixelBox CSymbolBox::OriginBox(int scale, int px, int py) const
{
    return PixelOriginBox(scale, m_x, m_y, m_width, m_height, px, py);
}

PixelBox CSymbolBox::ShadowBox(int scale, int gx, int gy) const
{
    return ShadowBoxToPixel(scale, m_x, m_y, m_width, m_height, gx, gy);
}
