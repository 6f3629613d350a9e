// A text centred in a filled rectangle, in a named font whose size is in grid units. The
// text stays on one line: a word wider than the rectangle overhangs it on both sides
// instead of breaking, and a rectangle lower than a line still shows its line.
#pragma once
#include "engine/symbols/SymbolColor.h"
#include "engine/symbols/SymbolShape.h"

class CSymbolText : public CSymbolShape {
public:
    const char* GetClassName() const override { return "CSymbolText"; }

    void Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy) override;
    void DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy) override;
    void DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy) override;
    int GetLeft() const override;
    int GetTop() const override;

    // How Draw lays the text out at the scale: lines used, characters placed, and their
    // box in pixels relative to the rectangle's corner.
    struct Fit {
        int lines = 0;
        int characters = 0;
        Gdiplus::RectF bounds;
    };
    Fit Measure(Gdiplus::Graphics* graphics, double scale) const;

    CString m_text;
    CString m_fontName;
    double m_size = 0.0; // grid units; the font is scale * size points
    double m_x = 0.0;
    double m_y = 0.0;
    double m_width = 0.0;
    double m_height = 0.0;
    SymbolColor m_background;
    SymbolColor m_textColor;

private:
    struct Layout;
    void DrawIn(Gdiplus::Graphics* graphics, double scale, float x, float y) const;
};
