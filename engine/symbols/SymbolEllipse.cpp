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
    for (const auto& dash : kDashes) {
        if (name == dash.name) {
            *style = dash.style;
            return true;
        }
    }
    return false;
}

void CSymbolEllipse::Outline(Gdiplus::Graphics* graphics, const SymbolColor& color, float x, float y, float w,
                             float h, float penWidth, bool withDash) const
{
    Gdiplus::Pen pen(color.ToColor(), penWidth);
    Gdiplus::DashStyle style;
    if (withDash && DashStyleByName(m_dashStyle, &style))
        pen.SetDashStyle(style);
    graphics->DrawEllipse(&pen, x, y, w, h);
}

void CSymbolEllipse::Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    Outline(graphics, m_color, GridToPixel(scale, m_x, gx), GridToPixel(scale, m_y, gy), float(scale * m_width),
            float(scale * m_height), float(m_penWidth * scale), true);
}

void CSymbolEllipse::DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy)
{
    Outline(graphics, m_color, ScaledToPixel(scale, m_x, ox), ScaledToPixel(scale, m_y, oy),
            float(scale * m_width), float(scale * m_height), float(m_penWidth * scale), false);
}

void CSymbolEllipse::DrawAtPixel(Gdiplus::Graphics* graphics, int scale, int px, int py)
{
    Outline(graphics, m_color, PixelOrigin(scale, m_x, px), PixelOrigin(scale, m_y, py), float(scale * m_width),
            float(scale * m_height), float(m_penWidth * scale), false);
}

void CSymbolEllipse::AddToPath(Gdiplus::GraphicsPath* path, int scale, int gx, int gy)
{
    path->AddEllipse(GridToPixel(scale, m_x, gx), GridToPixel(scale, m_y, gy), float(scale * m_width),
                     float(scale * m_height));
}

void CSymbolEllipse::DrawBlend(Gdiplus::Graphics* graphics, int scale, int gx, int gy, double t)
{
    Outline(graphics, BlendColor(m_blendFrom, m_blendTo, t), GridToPixel(scale, m_x, gx),
            GridToPixel(scale, m_y, gy), float(scale * m_width), float(scale * m_height),
            float(m_penWidth * scale), false);
}

void CSymbolEllipse::DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    Outline(graphics, ShadowColor(m_color), ShadowToPixel(scale, m_x, gx), ShadowToPixel(scale, m_y, gy),
            float(scale * m_width), float(scale * m_height), float(m_penWidth * scale), false);
}

int CSymbolEllipse::GetLeft() const { return int(m_x); }
int CSymbolEllipse::GetTop() const { return int(m_y); }
int CSymbolEllipse::GetRight() const { return int(m_x + m_width); }
int CSymbolEllipse::GetBottom() const { return int(m_y + m_height); }
