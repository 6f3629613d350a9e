/*
 * Fills a boxed shape in one colour: each drawing method places the box and calls Fill, which
 * makes the brush and leaves the figure to the subclass's FillFigure.
 */
#include "engine/symbols/SymbolFilledBox.h"

void CSymbolFilledBox::Fill(Gdiplus::Graphics* graphics, const SymbolColor& color, const PixelBox& box) const
{
    Gdiplus::SolidBrush brush(color.ToColor());
    // The brush lives only for this call, so FillFigure must not keep the pointer.
    FillFigure(graphics, &brush, box);
}

void CSymbolFilledBox::Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    Fill(graphics, m_color, GridBox(scale, gx, gy));
}

void CSymbolFilledBox::DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy)
{
    Fill(graphics, m_color, ScaledBox(scale, ox, oy));
}

void CSymbolFilledBox::DrawAt(Gdiplus::Graphics* graphics, int scale, DWORD, int px, int py)
{
    // The DWORD is dropped. The call is virtual, so a subclass that overrides DrawAtPixel changes
    // this too.
    DrawAtPixel(graphics, scale, px, py);
}

void CSymbolFilledBox::DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py)
{
    Fill(graphics, m_color, OriginBox(scale, px, py));
}

void CSymbolFilledBox::DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    Fill(graphics, ShadowColor(m_color), ShadowBox(scale, gx, gy));
}
