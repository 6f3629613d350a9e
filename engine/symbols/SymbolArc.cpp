/*
 * Draws a stored arc with a pen, or appends it to a GDI+ path. Each public method only picks a
 * placement: the inherited box helpers turn the grid box into pixels, and DrawIn or AddArcTo
 * passes the result on with the unchanged angles. The pen width is in grid units and grows with
 * the scale.
 */
#include "engine/symbols/SymbolArc.h"

void CSymbolArc::DrawIn(Gdiplus::Graphics* graphics, const PixelBox& box, float penWidth) const
{
    Gdiplus::Pen pen(m_color.ToColor(), penWidth);
    graphics->DrawArc(&pen, box.x, box.y, box.width, box.height, float(m_startAngle), float(m_sweepAngle));
}

void CSymbolArc::AddArcTo(Gdiplus::GraphicsPath* path, const PixelBox& box) const
{
    // The path takes no pen width. GDI+ joins the arc by a straight line to whatever the current
    // open figure already holds.
    path->AddArc(box.x, box.y, box.width, box.height, float(m_startAngle), float(m_sweepAngle));
}

void CSymbolArc::Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    DrawIn(graphics, GridBox(scale, gx, gy), float(m_penWidth * scale));
}

void CSymbolArc::DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy)
{
    DrawIn(graphics, ScaledBox(scale, ox, oy), float(m_penWidth * scale));
}

void CSymbolArc::DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py)
{
    DrawIn(graphics, OriginBox(scale, px, py), float(m_penWidth * scale));
}

void CSymbolArc::AddToPath(Gdiplus::GraphicsPath* path, int scale, int gx, int gy)
{
    AddArcTo(path, GridBox(scale, gx, gy));
}

void CSymbolArc::AddToPathScaled(Gdiplus::GraphicsPath* path, double scale, double ox, double oy)
{
    AddArcTo(path, ScaledBox(scale, ox, oy));
}

