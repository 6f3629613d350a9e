#include "engine/symbols/SymbolFillEllipse.h"

void CSymbolFillEllipse::Fill(Gdiplus::Graphics* graphics, const SymbolColor& color, float x, float y, float w,
                              float h) const
{
    Gdiplus::SolidBrush brush(color.ToColor());
    graphics->FillEllipse(&brush, x, y, w, h);
}

void CSymbolFillEllipse::Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    Fill(graphics, m_color, GridToPixel(scale, m_x, gx), GridToPixel(scale, m_y, gy), float(scale * m_width),
         float(scale * m_height));
}

void CSymbolFillEllipse::DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy)
{
    Fill(graphics, m_color, ScaledToPixel(scale, m_x, ox), ScaledToPixel(scale, m_y, oy), float(scale * m_width),
         float(scale * m_height));
}

void CSymbolFillEllipse::DrawAt(Gdiplus::Graphics* graphics, int scale, DWORD, int px, int py)
{
    DrawAtPixel(graphics, scale, px, py);
}

void CSymbolFillEllipse::DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py)
{
    Fill(graphics, m_color, PixelOrigin(scale, m_x, px), PixelOrigin(scale, m_y, py), float(scale * m_width),
         float(scale * m_height));
}

void CSymbolFillEllipse::DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    Fill(graphics, ShadowColor(m_color), ShadowToPixel(scale, m_x, gx), ShadowToPixel(scale, m_y, gy),
         float(scale * m_width), float(scale * m_height));
}

void CSymbolFillEllipse::DrawBlend(Gdiplus::Graphics* graphics, int scale, int gx, int gy, double t)
{
    if (!m_bBlend)
        return;
    Fill(graphics, BlendColor(m_blendFrom, m_blendTo, t), GridToPixel(scale, m_x, gx), GridToPixel(scale, m_y, gy),
         float(scale * m_width), float(scale * m_height));
}

int CSymbolFillEllipse::GetLeft() const { return int(m_x); }
int CSymbolFillEllipse::GetTop() const { return int(m_y); }
int CSymbolFillEllipse::GetRight() const { return int(m_x + m_width); }
int CSymbolFillEllipse::GetBottom() const { return int(m_y + m_height); }
