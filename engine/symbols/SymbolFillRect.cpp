/*
 * Supplies the rectangle that the inherited placements and shadow fill.
 */
#include "engine/symbols/SymbolFillRect.h"

void CSymbolFillRect::FillFigure(Gdiplus::Graphics* graphics, Gdiplus::Brush* brush, const PixelBox& box) const
{
    graphics->FillRectangle(brush, box.x, box.y, box.width, box.height);
}
