#include "engine/symbols/SymbolText.h"
#include <algorithm>
#include <memory>
#include <string>
#include "engine/Drawing.h"

// The text sits this many grid units below the middle of its rectangle.
constexpr double kTextDrop = 0.06;

namespace {

// A family made by name for one drawing call, or the generic sans-serif family when the
// name gives none.
class CallFontFamily {
public:
    explicit CallFontFamily(const CString& name) : m_named(name.ToWide().c_str(), nullptr)
    {
        m_family = m_named.IsAvailable() ? &m_named : GetSansSerifFamily();
    }
    const Gdiplus::FontFamily* Get() const { return m_family; }

private:
    Gdiplus::FontFamily m_named;
    const Gdiplus::FontFamily* m_family;
};

std::unique_ptr<Gdiplus::Font> MakeFont(const Gdiplus::FontFamily* family, float emSize)
{
    std::unique_ptr<Gdiplus::Font> font;
    if (family)
        font.reset(new Gdiplus::Font(family, emSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint));
    if (!font || !font->IsAvailable()) {
        const Gdiplus::FontFamily* fallback = GetSansSerifFamily();
        if (fallback)
            font.reset(new Gdiplus::Font(fallback, emSize, Gdiplus::FontStyleRegular, Gdiplus::UnitPoint));
    }
    return font;
}

} // namespace

// The font, format and layout box of a text drawn with its rectangle's corner at (x, y).
// Sizes assume the widths of the face the records name; a face with wider or hinted
// widths would break a word that no longer fits, and a rectangle lower than a line would
// lay out no line at all. The box grows about its middle to the text's one line instead.
struct CSymbolText::Layout {
    Layout(const CSymbolText& shape, Gdiplus::Graphics* graphics, double scale, float x, float y)
        : family(shape.m_fontName), font(MakeFont(family.Get(), float(scale * shape.m_size))),
          format(Gdiplus::StringFormatFlagsNoWrap | Gdiplus::StringFormatFlagsNoClip), text(shape.m_text.ToWide()),
          box(x, float(y + kTextDrop * scale), float(scale * shape.m_width), float(scale * shape.m_height))
    {
        format.SetAlignment(Gdiplus::StringAlignmentCenter);
        format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
        if (!font)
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

    CallFontFamily family;
    std::unique_ptr<Gdiplus::Font> font;
    Gdiplus::StringFormat format;
    std::wstring text;
    Gdiplus::RectF box;
};

void CSymbolText::DrawIn(Gdiplus::Graphics* graphics, double scale, float x, float y) const
{
    Layout layout(*this, graphics, scale, x, y);
    Gdiplus::SolidBrush background(m_background.ToColor());
    graphics->FillRectangle(&background, x, y, float(scale * m_width), float(scale * m_height));

    if (!layout.font)
        return;
    Gdiplus::SolidBrush letters(m_textColor.ToColor());
    graphics->DrawString(layout.text.c_str(), int(layout.text.size()), layout.font.get(), layout.box, &layout.format,
                         &letters);
}

CSymbolText::Fit CSymbolText::Measure(Gdiplus::Graphics* graphics, double scale) const
{
    Layout layout(*this, graphics, scale, 0.0f, 0.0f);
    Fit fit;
    if (!layout.font)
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
