#include "engine/symbols/SymbolArc.h"

void CSymbolArc::DrawIn(Gdiplus::Graphics* graphics, float x, float y, float w, float h, float penWidth) const
{
    Gdiplus::Pen pen(m_color.ToColor(), penWidth);
    graphics->DrawArc(&pen, x, y, w, h, float(m_startAngle), float(m_sweepAngle));
}

void CSymbolArc::Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    DrawIn(graphics, GridToPixel(scale, m_x, gx), GridToPixel(scale, m_y, gy), float(scale * m_width),
           float(scale * m_height), float(m_penWidth * scale));
}

void CSymbolArc::DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy)
{
    DrawIn(graphics, ScaledToPixel(scale, m_x, ox), ScaledToPixel(scale, m_y, oy), float(scale * m_width),
           float(scale * m_height), float(m_penWidth * scale));
}

void CSymbolArc::DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py)
{
    DrawIn(graphics, PixelOrigin(scale, m_x, px), PixelOrigin(scale, m_y, py), float(scale * m_width),
           float(scale * m_height), float(m_penWidth * scale));
}

void CSymbolArc::AddToPath(Gdiplus::GraphicsPath* path, int scale, int gx, int gy)
{
    path->AddArc(GridToPixel(scale, m_x, gx), GridToPixel(scale, m_y, gy), float(scale * m_width),
                 float(scale * m_height), float(m_startAngle), float(m_sweepAngle));
}

void CSymbolArc::AddToPathScaled(Gdiplus::GraphicsPath* path, double scale, double ox, double oy)
{
    path->AddArc(ScaledToPixel(scale, m_x, ox), ScaledToPixel(scale, m_y, oy), float(scale * m_width),
                 float(scale * m_height), float(m_startAngle), float(m_sweepAngle));
}

int CSymbolArc::GetLeft() const { return int(m_x); }
int CSymbolArc::GetTop() const { return int(m_y); }
int CSymbolArc::GetRight() const { return int(m_x + m_width); }
int CSymbolArc::GetBottom() const { return int(m_y + m_height); }
