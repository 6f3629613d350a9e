/*
 * Fills a rectangle with rounded corners from a path built on whole pixels. Each drawing method
 * truncates the placed top-left corner to integers, and FillAt derives the other edges from it.
 */
#include "engine/symbols/SymbolRoundRect.h"

void CSymbolRoundRect::FillAt(Gdiplus::Graphics* graphics, const SymbolColor& color, int scale, int x0,
                              int y0) const
{
    const int s = scale;
    // At scale 10, width 4 and x0 20, the right-hand corner boxes start at 50 and the edge is at
    // 60.
    const int right = int(s * m_width + x0 - s);  // left edge of the right-hand corner boxes
    const int rightEdge = int(s * m_width + x0);
    const int bottom = int(s * m_height + y0 - s); // top edge of the lower corner boxes
    const int bottomEdge = int(s * m_height + y0);

    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    // The path runs clockwise from the left side. Each corner box is s wide, so the arc's radius
    // is s / 2; GDI+ bridges the gap between an arc's end and the next line's start. Reordering
    // the pieces would make those joins cross the shape.
    path.AddArc(x0, y0, s, s, 180.0f, 90.0f);
    path.AddLine(x0 + s, y0, right, y0);
    path.AddArc(right, y0, s, s, 270.0f, 90.0f);
    path.AddLine(rightEdge, y0 + s, rightEdge, bottom);
    path.AddArc(right, bottom, s, s, 0.0f, 90.0f);
    path.AddLine(right, bottomEdge, x0 + s, bottomEdge);
    path.AddArc(x0, bottom, s, s, 90.0f, 90.0f);
    path.AddLine(x0, bottom, x0, y0 + s);

    Gdiplus::SolidBrush brush(color.ToColor());
    graphics->FillPath(&brush, &path);
}

void CSymbolRoundRect::Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    FillAt(graphics, m_color, scale, int(scale * m_x + scale * gx), int(scale * m_y + scale * gy));
}

void CSymbolRoundRect::DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py)
{
    FillAt(graphics, m_color, scale, int(scale * m_x + px), int(scale * m_y + py));
}

void CSymbolRoundRect::DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    // The shift is added after scaling, so it stays in pixels.
    FillAt(graphics, ShadowColor(m_color), scale, int(scale * m_x + scale * gx + kRoundRectShadowPixels),
           int(scale * m_y + scale * gy + kRoundRectShadowPixels));
}
