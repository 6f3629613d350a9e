#include "engine/symbols/SymbolFillRect.h"

void CSymbolFillRect::Fill(Gdiplus::Graphics* graphics, const SymbolColor& color, const PixelBox& box) const
{
    Gdiplus::SolidBrush brush(color.ToColor());
    graphics->FillRectangle(&brush, box.x, box.y, box.width, box.height);
}

void CSymbolFillRect::Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    Fill(graphics, m_color, GridBoxToPixel(scale, m_x, m_y, m_width, m_height, gx, gy));
}

void CSymbolFillRect::DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy)
{
    Fill(graphics, m_color, ScaledBoxToPixel(scale, m_x, m_y, m_width, m_height, ox, oy));
}

void CSymbolFillRect::DrawAt(Gdiplus::Graphics* graphics, int scale, DWORD, int px, int py)
{
    DrawAtPixel(graphics, scale, px, py);
}

void CSymbolFillRect::DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py)
{
    Fill(graphics, m_color, PixelOriginBox(scale, m_x, m_y, m_width, m_height, px, py));
}

void CSymbolFillRect::DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    Fill(graphics, ShadowColor(m_color), ShadowBoxToPixel(scale, m_x, m_y, m_width, m_height, gx, gy));
}

int CSymbolFillRect::GetLeft() const { return int(m_x); }
int CSymbolFillRect::GetTop() const { return int(m_y); }
int CSymbolFillRect::GetRight() const { return int(m_x + m_width); }
int CSymbolFillRect::GetBottom() const { return int(m_y + m_height); }
