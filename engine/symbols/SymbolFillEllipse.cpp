/*
 * Supplies the ellipse that the inherited fills paint, and adds a blended fill.
 */
#include "engine/symbols/SymbolFillEllipse.h"

void CSymbolFillEllipse::FillFigure(Gdiplus::Graphics* graphics, Gdiplus::Brush* brush, const PixelBox& box) const
{
    graphics->FillEllipse(brush, box.x, box.y, box.width, box.height);
}

void CSymbolFillEllipse::DrawBlend(Gdiplus::Graphics* graphics, int scale, int gx, int gy, double t)
{
    // The flag must be set for blending; the plain and shadow fills ignore it.
    if (!m_bBlend)
        return;
    Fill(graphics, BlendColor(m_blendFrom, m_blendTo, t), GridBox(scale, gx, gy));
}
