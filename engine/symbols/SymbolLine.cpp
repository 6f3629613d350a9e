/*
 * Draws a straight stroke stored as a start point and an offset. Each drawing method adds the
 * offset in grid units first, then places both ends by the same rule, and Stroke draws between
 * them in pixels. The pen width follows the scale.
 */
#include "engine/symbols/SymbolLine.h"

void CSymbolLine::SetStroke(double x, double y, double dx, double dy, double penWidth, const SymbolColor& color)
{
    m_x = x;
    m_y = y;
    m_dx = dx;
    m_dy = dy;
    m_penWidth = penWidth;
    m_color = color;
}

void CSymbolLine::Stroke(Gdiplus::Graphics* graphics, float x0, float y0, float x1, float y1, float penWidth) const
{
    Gdiplus::Pen pen(m_color.ToColor(), penWidth);
    // Round caps reach half the pen width past each end: a width of 0.2 at scale 10 is a 2 pixel
    // pen, so the stroke runs 1 pixel beyond both points.
    pen.SetStartCap(Gdiplus::LineCapRound);
    pen.SetEndCap(Gdiplus::LineCapRound);
    graphics->DrawLine(&pen, x0, y0, x1, y1);
}

void CSymbolLine::Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    Stroke(graphics, GridToPixel(scale, m_x, gx), GridToPixel(scale, m_y, gy), GridToPixel(scale, m_x + m_dx, gx),
           GridToPixel(scale, m_y + m_dy, gy), float(m_penWidth * scale));
}

void CSymbolLine::DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy)
{
    Stroke(graphics, ScaledToPixel(scale, m_x, ox), ScaledToPixel(scale, m_y, oy),
           ScaledToPixel(scale, m_x + m_dx, ox), ScaledToPixel(scale, m_y + m_dy, oy), float(m_penWidth * scale));
}

void CSymbolLine::DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py)
{
    Stroke(graphics, PixelOrigin(scale, m_x, px), PixelOrigin(scale, m_y, py), PixelOrigin(scale, m_x + m_dx, px),
           PixelOrigin(scale, m_y + m_dy, py), float(m_penWidth * scale));
}

void CSymbolLine::AddToPath(Gdiplus::GraphicsPath* path, int scale, int gx, int gy)
{
    // Adds only the centre line; pen width and caps are not part of the path.
    path->AddLine(GridToPixel(scale, m_x, gx), GridToPixel(scale, m_y, gy), GridToPixel(scale, m_x + m_dx, gx),
                  GridToPixel(scale, m_y + m_dy, gy));
}

int CSymbolLine::GetLeft() const { return int(m_x); }
int CSymbolLine::GetTop() const { return int(m_y); }
// With x 5 and dx -3 this returns 2 while GetLeft returns 5, so left may exceed right. Pen width
// is not counted.
int CSymbolLine::GetRight() const { return int(m_x + m_dx); }
int CSymbolLine::GetBottom() const { return int(m_y + m_dy); }
