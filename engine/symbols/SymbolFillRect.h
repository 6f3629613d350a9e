// A rectangle filled with a solid colour: type-box bodies and edit-box backgrounds.
#pragma once
#include "engine/symbols/SymbolFilledBox.h"

class CSymbolFillRect : public CSymbolFilledBox {
public:
    const char* GetClassName() const override { return "CSymbolFillRect"; }

protected:
    void FillFigure(Gdiplus::Graphics* graphics, Gdiplus::Brush* brush, const PixelBox& box) const override;
};
