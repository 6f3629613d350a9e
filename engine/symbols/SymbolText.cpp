#include "engine/symbols/SymbolText.h"
#include <algorithm>
#include <memory>
#include <string>
#include "engine/Drawing.h"

// The text sits this many grid units below the middle of its rectangle.
constexpr double kTextDrop = 0.06;

// The font, format and layout box of a text drawn with its rectangle's corner at (x, y).
// Sizes assume the widths of the face the records name; a face with wider or hinted
// widths would break a word that no longer fits, and a rectangle lower than a line would
// lay out no line at all. The box grows about its middle to the text's one line instead.
struct CSymbolText::Layout {
    Layout(const CSymbolText& shape, Gdiplus::Graphics* graphics, double scale, float x, float y)
        : font(MakeNamedFont(shape.m_fontName.ToWide().c_str(), float(scale * shape.m_size),
                             Gdiplus::FontStyleRegular, Gdiplus::UnitPoint)),
          format(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip), text(shape.m_text.ToWide()),
          box(x, float(y + kTextDrop * scale), float(scale * shape.m_width), float(scale * shape.m_height))
    {
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        if (!font->IsAvailable())
            return;
        Gdiplus::RectF line;
        graphics->MeasureString(text.c_str(), int(text.size()), font.get(), Gdiplus::PointF(0.0f, 0.0f), &format,
                                &line);
        Grow(box.X, box.Width, line.Width);
        Grow(box.Y, box.Height, std::max(line.Height, font->GetHeight(graphics)));
    }
    static void Grow(Gdiplus::REAL& start, Gdiplus::REAL& size, Gdiplus::REAL needed)
    {
        if (size >= needed)
            return;
        start -= (needed - size) * 0.5f;
        size = needed;
    }

    std::unique_ptr<Gdiplus::Font> font; // never null; one that failed draws nothing
    Gdiplus::StringFormat format;
    std::wstring text;
    Gdiplus::RectF box;
};

void CSymbolText::DrawIn(Gdiplus::Graphics* graphics, double scale, float x, float y) const
{
    Layout layout(*this, graphics, scale, x, y);
    Gdiplus::SolidBrush background(m_background.ToColor());
    graphics->FillRectangle(&background, x, y, float(scale * m_width), float(scale * m_height));

    if (!layout.font->IsAvailable())
        return;
    Gdiplus::SolidBrush letters(m_textColor.ToColor());
    graphics->DrawString(layout.text.c_str(), int(layout.text.size()), layout.font.get(), layout.box, &layout.format,
                         &letters);
}

CSymbolText::Fit CSymbolText::Measure(Gdiplus::Graphics* graphics, double scale) const
{
    Layout layout(*this, graphics, scale, 0.0f, 0.0f);
    Fit fit;
    if (!layout.font->IsAvailable())
        return fit;
    graphics->MeasureString(layout.text.c_str(), int(layout.text.size()), layout.font.get(), layout.box,
                            &layout.format, &fit.bounds, &fit.characters, &fit.lines);
    return fit;
}

void CSymbolText::Draw(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    DrawIn(graphics, scale, GridToPixel(scale, m_x, gx), GridToPixel(scale, m_y, gy));
}

void CSymbolText::DrawScaled(Gdiplus::Graphics* graphics, double scale, double ox, double oy)
{
    DrawIn(graphics, scale, ScaledToPixel(scale, m_x, ox), ScaledToPixel(scale, m_y, oy));
}

void CSymbolText::DrawShadow(Gdiplus::Graphics* graphics, int scale, int gx, int gy)
{
    Gdiplus::SolidBrush grey(Gdiplus::Color(255, 128, 128, 128));
    graphics->FillRectangle(&grey, ShadowToPixel(scale, m_x, gx), ShadowToPixel(scale, m_y, gy),
                            float(scale * m_width), float(scale * m_height));
}

int CSymbolText::GetLeft() const { return int(m_x); }
int CSymbolText::GetTop() const { return int(m_y); }
