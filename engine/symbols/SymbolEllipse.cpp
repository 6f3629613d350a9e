/*
 * Strokes the outline of an ellipse in the shape's box. Every drawing method chooses a colour, a
 * placement and whether the dash name counts, then hands them to Outline, which builds the pen.
 * Only Draw asks for dashes; scaled, pixel-placed, blended and shadow outlines stay solid.
 */
#include "engine/symbols/SymbolEllipse.h"

bool CSymbolEllipse::DashStyleByName(const CString& name, Gdiplus::DashStyle* style)
{
    static const struct {
        const char* name;
        Gdiplus::DashStyle style;
    } kDashes[] = {
        {"solid", Gdiplus::DashStyleSolid},
        {"dash", Gdiplus::DashStyleDash},
        {"dot", Gdiplus::DashStyleDot},
        {"dashdot", Gdiplus::DashStyleDashDot},
        {"dashdotdot", Gdiplus::DashStyleDashDotDot},
    };
    // On a match the style is written before returning; otherwise the output is left untouched, so
    // a caller may read it only after true.
    for (const auto& dash : kDashes) {
        if (name == dash.name) {
            *style = dash.style;
            return true;
        }
    }
    return false;
}

void CSymbolEllipse::Outline(Gdiplus::Graphics* graphics, const SymbolColor& color, const PixelBox& box,
                             float penWidth, bool withDash) const
{
    Gdiplus::Pen pen(color.ToColor(), penWidth);
    Gdiplus::DashStyle style;
    // The order of the test matters: style has no initial value and is read only when the lookup
    // succeeded. An unknown name keeps the pen's default solid style.
    if (withDash && DashStyleByName(m_dashStyle, &style))
        pen.SetDashStyle(style);
    graphics->DrawEllipse(&pen, box.x, box.y, box.width, box.height);
}

void CSymbolEllipse::Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    Outline(graphics, m_color, GridBox(scale, gx, gy), float(m_penWidth * scale),
            true);
}

void CSymbolEllipse::DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy)
{
    Outline(graphics, m_color, ScaledBox(scale, ox, oy),
            float(m_penWidth * scale), false);
}

void CSymbolEllipse::DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py)
{
    Outline(graphics, m_color, OriginBox(scale, px, py), float(m_penWidth * scale),
            false);
}

void CSymbolEllipse::AddToPath(Gdiplus::GraphicsPath* path, int scale, int gx, int gy)
{
    PixelBox box = GridBox(scale, gx, gy);
    // Adds a closed figure of its own, without pen width or dashes.
    path->AddEllipse(box.x, box.y, box.width, box.height);
}

void CSymbolEllipse::DrawBlend(Gdiplus::Graphics* graphics, int scale, int gx, int gy, double t)
{
    // At t 0 the colour is m_blendFrom and at 1 it is m_blendTo; m_color plays no part.
    Outline(graphics, BlendColor(m_blendFrom, m_blendTo, t), GridBox(scale, gx, gy),
            float(m_penWidth * scale), false);
}

void CSymbolEllipse::DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    Outline(graphics, ShadowColor(m_color), ShadowBox(scale, gx, gy),
            float(m_penWidth * scale), false);
}

