// The outline of an ellipse with a pen of a colour and a named dash style; the ring
// around every connector glyph.
#pragma once
#include "engine/symbols/SymbolBox.h"

class CSymbolEllipse : public CSymbolBox {
public:
    const char* GetClassName() const override { return "CSymbolEllipse"; }

    void Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy) override;
    void DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy) override;
    void DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py) override;
    void AddToPath(Gdiplus::GraphicsPath* path, int scale, int gx, int gy) override;
    void DrawBlend(Gdiplus::Graphics* graphics, int scale, int gx, int gy, double t) override;
    void DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy) override;

    // The GDI+ dash style for a name, exactly compared: "solid", "dash", "dot", "dashdot",
    // "dashdotdot"; false for any other name, which leaves the pen solid.
    static bool DashStyleByName(const CString& name, Gdiplus::DashStyle* style);

    double m_penWidth = 0.0;
    SymbolColor m_blendFrom; // no builder sets the blend colours
    SymbolColor m_blendTo;
    BYTE m_spare1 = 0;
    BYTE m_spare2 = 0;
    CString m_dashStyle;

private:
    void Outline(Gdiplus::Graphics* graphics, const SymbolColor& color, const PixelBox& box, float penWidth,
                 bool withDash) const;
};
