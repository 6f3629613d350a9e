#include "engine/symbols/SymbolFillRect.h"

void CSymbolFillRect::Fill(Gdiplus::Graphics* graphics, const SymbolColor& color, float x, float y, float w,
                           float h) const
{
    Gdiplus::SolidBrush brush(color.ToColor());
    graphics->FillRectangle(&brush, x, y, w, h);
}

void CSymbolFillRect::Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    Fill(graphics, m_color, GridToPixel(scale, m_x, gx), GridToPixel(scale, m_y, gy), float(scale * m_width),
         float(scale * m_height));
}

void CSymbolFillRect::DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy)
{
    Fill(graphics, m_color, ScaledToPixel(scale, m_x, ox), ScaledToPixel(scale, m_y, oy), float(scale * m_width),
         float(scale * m_height));
}

void CSymbolFillRect::DrawAt(Gdiplus::Graphics* graphics, int scale, DWORD, int px, int py)
{
    DrawAtPixel(graphics, scale, px, py);
}

void CSymbolFillRect::DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py)
{
    Fill(graphics, m_color, PixelOrigin(scale, m_x, px), PixelOrigin(scale, m_y, py), float(scale * m_width),
         float(scale * m_height));
}

void CSymbolFillRect::DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    Fill(graphics, ShadowColor(m_color), ShadowToPixel(scale, m_x, gx), ShadowToPixel(scale, m_y, gy),
         float(scale * m_width), float(scale * m_height));
}

int CSymbolFillRect::GetLeft() const { return int(m_x); }
int CSymbolFillRect::GetTop() const { return int(m_y); }
int CSymbolFillRect::GetRight() const { return int(m_x + m_width); }
int CSymbolFillRect::GetBottom() const { return int(m_y + m_height); }
