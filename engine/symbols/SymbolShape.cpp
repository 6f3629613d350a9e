/*
 * Gives shapes do-nothing defaults, so a subclass overrides only the operations it supports and
 * callers can invoke any of them on any shape.
 */
#include "engine/symbols/SymbolShape.h"

void CSymbolShape::Draw(Gdiplus::Graphics*, int, int, int) {}
void CSymbolShape::DrawScaled(Gdiplus::Graphics*, double, double, double) {}
void CSymbolShape::AddToPath(Gdiplus::GraphicsPath*, int, int, int) {}
void CSymbolShape::AddToPathScaled(Gdiplus::GraphicsPath*, double, double, double) {}

void CSymbolShape::DrawNamed(Gdiplus::Graphics* graphics, int scale, int gx, int gy, const CString&)
{
    // Goes through the virtual Draw, so a shape that overrides Draw gets this form too.
    Draw(graphics, scale, gx, gy);
}

void CSymbolShape::DrawBlend(Gdiplus::Graphics*, int, int, int, double) {}
void CSymbolShape::DrawAt(Gdiplus::Graphics*, int, DWORD, int, int) {}
void CSymbolShape::DrawShadow(Gdiplus::Graphics*, int, int, int) {}
void CSymbolShape::DrawAtPixel(Gdiplus::Graphics*, int, int, int) {}
