#include "engine/symbols/SymbolText.h"
#include <memory>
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

void CSymbolText::DrawIn(Gdiplus::Graphics* graphics, double scale, float x, float y) const
{
    Gdiplus::StringFormat format;
    format.SetAlignment(Gdiplus::StringAlignmentCenter);
    format.SetLineAlignment(Gdiplus::StringAlignmentCenter);
    CallFontFamily family(m_fontName);
    std::unique_ptr<Gdiplus::Font> font = MakeFont(family.Get(), float(scale * m_size));

    const float w = float(scale * m_width);
    const float h = float(scale * m_height);
    Gdiplus::SolidBrush background(m_background.ToColor());
    graphics->FillRectangle(&background, x, y, w, h);

    if (!font)
        return;
    std::wstring text = m_text.ToWide();
    Gdiplus::SolidBrush letters(m_textColor.ToColor());
    Gdiplus::RectF box(x, float(y + kTextDrop * scale), w, h);
    graphics->DrawString(text.c_str(), int(text.size()), font.get(), box, &format, &letters);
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
