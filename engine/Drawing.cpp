#include "engine/Drawing.h"
#include <mutex>
#include <string>

// Text boxes measure their text in this layout box; a longer text is measured as it
// wraps or clips there, while the text itself is drawn unwrapped.
constexpr float kMeasureWidth = 400.0f;
constexpr float kMeasureHeight = 100.0f;

constexpr Gdiplus::ARGB kTextBox12Background = 0xFFDCDCDC;
constexpr Gdiplus::ARGB kOpaqueBlack = 0xFF000000;
constexpr int kTextBox12Size = 12;

constexpr COLORREF kGdiFrameColor = RGB(0, 255, 0);
constexpr int kGdiFramePenPixels = 3;

// FontFamily::GenericSansSerif keeps its family in _GdipFontFamilyCachedGenericSansSerif
// for the life of the process. We reset it when GDI+ goes down, since it would otherwise
// outlive the GDI+ session it came from.

static std::mutex& FontCacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

const Gdiplus::FontFamily* GetSansSerifFamily()
{
    std::lock_guard<std::mutex> lock(FontCacheMutex());
    return Gdiplus::FontFamily::GenericSansSerif();
}

void ReleaseCachedFontFamilies()
{
    std::lock_guard<std::mutex> lock(FontCacheMutex());
    delete static_cast<Gdiplus::FontFamily*>(Gdiplus::_GdipFontFamilyCachedGenericSansSerif);
    Gdiplus::_GdipFontFamilyCachedGenericSansSerif = nullptr;
}

// The font of the text boxes: "Arial" at fontSize pixels.
struct TextBoxFont {
    explicit TextBoxFont(int fontSize)
        : family(L"Arial", nullptr), font(&family, float(fontSize), Gdiplus::FontStyleRegular, Gdiplus::UnitPixel)
    {
    }
    Gdiplus::FontFamily family;
    Gdiplus::Font font;
};

// The text's box as measured in the 400 by 100 layout box, at (0, 0).
static Gdiplus::RectF MeasureTextBox(Gdiplus::Graphics* graphics, const Gdiplus::Font& font, const std::wstring& text)
{
    Gdiplus::RectF box;
    graphics->MeasureString(text.c_str(), int(text.size()), &font,
                            Gdiplus::RectF(0.0f, 0.0f, kMeasureWidth, kMeasureHeight), nullptr, &box);
    return box;
}

// How far a text box wider than width moves left: half the excess; 0 without a width.
static float OverflowShift(const Gdiplus::RectF& box, const int* width)
{
    return width && box.Width > float(*width) ? (box.Width - float(*width)) * 0.5f : 0.0f;
}

// Shifts the box and the text left by the overflow shift; DrawTextBox passes no width.
static void TextOnMeasuredBox(Gdiplus::Graphics* graphics, const Gdiplus::Color& background,
                              const Gdiplus::Color& textColor, const CString& text, int x, int y, int fontSize,
                              const int* width)
{
    TextBoxFont face(fontSize);
    std::wstring wide = text.ToWide();
    const Gdiplus::RectF box = MeasureTextBox(graphics, face.font, wide);
    const float shift = OverflowShift(box, width);

    Gdiplus::SolidBrush backgroundBrush(background);
    graphics->FillRectangle(&backgroundBrush, float(x) + box.X - shift, float(y) + box.Y, box.Width, box.Height);
    Gdiplus::SolidBrush textBrush(textColor);
    graphics->DrawString(wide.c_str(), int(wide.size()), &face.font,
                         Gdiplus::RectF(float(x) - shift, float(y), 0.0f, 0.0f), nullptr, &textBrush);
}

void DrawTextBox(Gdiplus::Graphics* graphics, const Gdiplus::Color& background, const Gdiplus::Color& textColor,
                 const CString& text, int x, int y, int fontSize)
{
    TextOnMeasuredBox(graphics, background, textColor, text, x, y, fontSize, nullptr);
}

void DrawTextBox12(Gdiplus::Graphics* graphics, const CString& text, int x, int y)
{
    DrawTextBox(graphics, Gdiplus::Color(kTextBox12Background), Gdiplus::Color(kOpaqueBlack), text, x, y,
                kTextBox12Size);
}

void DrawNumberBox(Gdiplus::Graphics* graphics, const CString& prefix, int x, int y, int value)
{
    CString number;
    number.Format("%d", value);
    DrawTextBox12(graphics, prefix + number, x, y);
}

void DrawTextBoxHalf(Gdiplus::Graphics* graphics, const Gdiplus::Color& background, const CString& text, int x,
                     int y, int fontSize, int width)
{
    TextOnMeasuredBox(graphics, background, Gdiplus::Color(kOpaqueBlack), text, x, y, fontSize, &width);
}

Gdiplus::RectF MeasureTextBoxHalf(Gdiplus::Graphics* graphics, const CString& text, int x, int y, int fontSize,
                                  int width)
{
    TextBoxFont face(fontSize);
    Gdiplus::RectF box = MeasureTextBox(graphics, face.font, text.ToWide());
    box.X += float(x) - OverflowShift(box, &width);
    box.Y += float(y);
    return box;
}

// One figure of four corner arcs and four edges, as FillRoundRect and DrawRoundRect share.
static void BuildRoundRectPath(Gdiplus::GraphicsPath& path, float x, float y, float w, float h, float d)
{
    path.AddArc(x, y, d, d, 180.0f, 90.0f);
    path.AddLine(x + d, y, x + w - d, y);
    path.AddArc(x + w - d, y, d, d, 270.0f, 90.0f);
    path.AddLine(x + w, y + d, x + w, y + h - d);
    path.AddArc(x + w - d, y + h - d, d, d, 0.0f, 90.0f);
    path.AddLine(x + w - d, y + h, x + d, y + h);
    path.AddArc(x, y + h - d, d, d, 90.0f, 90.0f);
    path.AddLine(x, y + h - d, x, y + d);
}

void FillRoundRectColor(Gdiplus::Graphics* graphics, const Gdiplus::Color& color, float x, float y, float w,
                        float h, float d)
{
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    BuildRoundRectPath(path, x, y, w, h, d);
    Gdiplus::SolidBrush brush(color);
    graphics->FillPath(&brush, &path);
}

void FillRoundRect(Gdiplus::Graphics* graphics, const Gdiplus::Brush* brush, float x, float y, float w, float h,
                   float d)
{
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    BuildRoundRectPath(path, x, y, w, h, d);
    graphics->FillPath(brush, &path);
}

void DrawRoundRect(Gdiplus::Graphics* graphics, const Gdiplus::Pen* pen, float x, float y, float w, float h,
                   float d)
{
    Gdiplus::GraphicsPath path(Gdiplus::FillModeAlternate);
    BuildRoundRectPath(path, x, y, w, h, d);
    // The first corner once more closes the outline at the top left.
    path.AddArc(x, y, d, d, 180.0f, 90.0f);
    graphics->DrawPath(pen, &path);
}

void DrawListGuide(Gdiplus::Graphics* graphics, int px, int py)
{
    Gdiplus::Pen guide(Gdiplus::Color(255, 0, 0, 0), 1.0f);
    guide.SetDashStyle(Gdiplus::DashStyleDash);
    graphics->DrawLine(&guide, px - 4, py + 4, px + 8, py + 4);
    graphics->DrawLine(&guide, px - 4, py - 12, px - 4, py + 4);
}

void DrawGdiFrame(HDC dc, int left, int top, int right, int bottom)
{
    if (!dc)
        return;
    HPEN pen = CreatePen(PS_SOLID, kGdiFramePenPixels, kGdiFrameColor);
    HGDIOBJ previous = SelectObject(dc, pen);
    MoveToEx(dc, left, top, nullptr);
    LineTo(dc, right, top);
    LineTo(dc, right, bottom);
    LineTo(dc, left, bottom);
    LineTo(dc, left, top);
    SelectObject(dc, previous);
    DeleteObject(pen);
}
