#include "engine/symbols/SymbolFillEllipse.h"

void CSymbolFillEllipse::Fill(Gdiplus::Graphics* graphics, const SymbolColor& color, const PixelBox& box) const
{
    Gdiplus::SolidBrush brush(color.ToColor());
    graphics->FillEllipse(&brush, box.x, box.y, box.width, box.height);
}

void CSymbolFillEllipse::Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    Fill(graphics, m_color, GridBoxToPixel(scale, m_x, m_y, m_width, m_height, gx, gy));
}

void CSymbolFillEllipse::DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy)
{
    Fill(graphics, m_color, ScaledBoxToPixel(scale, m_x, m_y, m_width, m_height, ox, oy));
}

void CSymbolFillEllipse::DrawAt(Gdiplus::Graphics* graphics, int scale, DWORD, int px, int py)
{
    DrawAtPixel(graphics, scale, px, py);
}

void CSymbolFillEllipse::DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py)
{
    Fill(graphics, m_color, PixelOriginBox(scale, m_x, m_y, m_width, m_height, px, py));
}

void CSymbolFillEllipse::DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    Fill(graphics, ShadowColor(m_color), ShadowBoxToPixel(scale, m_x, m_y, m_width, m_height, gx, gy));
}

void CSymbolFillEllipse::DrawBlend(Gdiplus::Graphics* graphics, int scale, int gx, int gy, double t)
{
    if (!m_bBlend)
        return;
    Fill(graphics, BlendColor(m_blendFrom, m_blendTo, t), GridBoxToPixel(scale, m_x, m_y, m_width, m_height, gx, gy));
}

int CSymbolFillEllipse::GetLeft() const { return int(m_x); }
int CSymbolFillEllipse::GetTop() const { return int(m_y); }
int CSymbolFillEllipse::GetRight() const { return int(m_x + m_width); }
int CSymbolFillEllipse::GetBottom() const { return int(m_y + m_height); }
