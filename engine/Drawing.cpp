#include "engine/Drawing.h"
#include <memory>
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
// for the life of the process, and the installed family found in its place is kept here.
// Both are dropped when GDI+ goes down, since they would otherwise outlive the GDI+
// session they came from.

static std::mutex& FontCacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

static Gdiplus::FontFamily* g_pInstalledSansSerif = nullptr; // owned

// The high half of a LOGFONT's pitch-and-family byte: FF_SWISS, FF_ROMAN, FF_MODERN ...
constexpr int kFamilyBits = 0xF0;

static int CALLBACK NoteFaceKind(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM kind)
{
    *reinterpret_cast<int*>(kind) = font->lfPitchAndFamily;
    return 0; // the first entry of the face is enough
}

// The pitch and family bits that GDI enumerates for the face; -1 when it lists none.
static int FaceKind(HDC dc, const WCHAR* name)
{
    LOGFONTW query = {};
    query.lfCharSet = DEFAULT_CHARSET;
    lstrcpynW(query.lfFaceName, name, LF_FACESIZE);
    int kind = -1;
    EnumFontFamiliesExW(dc, &query, NoteFaceKind, reinterpret_cast<LPARAM>(&kind), 0);
    return kind;
}

// The first installed family that GDI describes as a sans-serif face, else the first
// installed family; null when none is installed.
static Gdiplus::FontFamily* FindInstalledSansSerif()
{
    Gdiplus::InstalledFontCollection installed;
    const INT count = installed.GetFamilyCount();
    if (count <= 0)
        return nullptr;
    std::unique_ptr<Gdiplus::FontFamily[]> families(new Gdiplus::FontFamily[size_t(count)]);
    INT found = 0;
    if (installed.GetFamilies(count, families.get(), &found) != Gdiplus::Ok || found <= 0)
        return nullptr;
    int chosen = -1;
    HDC dc = CreateCompatibleDC(nullptr);
    for (int i = 0; i < found && chosen < 0; ++i) {
        WCHAR name[LF_FACESIZE] = {};
        if (families[size_t(i)].IsAvailable() && families[size_t(i)].GetFamilyName(name) == Gdiplus::Ok &&
            (FaceKind(dc, name) & kFamilyBits) == FF_SWISS)
            chosen = i;
    }
    if (dc)
        DeleteDC(dc);
    for (int i = 0; i < found && chosen < 0; ++i)
        if (families[size_t(i)].IsAvailable())
            chosen = i;
    return chosen < 0 ? nullptr : families[size_t(chosen)].Clone();
}

const Gdiplus::FontFamily* GetSansSerifFamily()
{
    std::lock_guard<std::mutex> lock(FontCacheMutex());
    // Asking GDI+ again for a generic family it lacks would enumerate the fonts each time.
    if (g_pInstalledSansSerif)
        return g_pInstalledSansSerif;
    if (const Gdiplus::FontFamily* generic = Gdiplus::FontFamily::GenericSansSerif())
        return generic;
    g_pInstalledSansSerif = FindInstalledSansSerif();
    return g_pInstalledSansSerif;
}

void ReleaseCachedFontFamilies()
{
    std::lock_guard<std::mutex> lock(FontCacheMutex());
    delete static_cast<Gdiplus::FontFamily*>(Gdiplus::_GdipFontFamilyCachedGenericSansSerif);
    Gdiplus::_GdipFontFamilyCachedGenericSansSerif = nullptr;
    delete g_pInstalledSansSerif;
    g_pInstalledSansSerif = nullptr;
}

bool IsFontFamilyInstalled(const wchar_t* name)
{
    Gdiplus::FontFamily family(name, nullptr);
    return family.IsAvailable() != FALSE;
}

CNamedFontFamily::CNamedFontFamily(const wchar_t* name) : m_named(name, nullptr)
{
    m_family = m_named.IsAvailable() ? &m_named : GetSansSerifFamily();
}

std::unique_ptr<Gdiplus::Font> MakeNamedFont(const wchar_t* name, float emSize, int style, Gdiplus::Unit unit)
{
    CNamedFontFamily family(name);
    std::unique_ptr<Gdiplus::Font> font(new Gdiplus::Font(family.Get(), emSize, style, unit));
    if (font->IsAvailable())
        return font;
    const Gdiplus::FontFamily* fallback = GetSansSerifFamily();
    if (fallback && fallback != family.Get())
        font.reset(new Gdiplus::Font(fallback, emSize, style, unit));
    return font;
}

// The font of the text boxes: "Arial" at fontSize pixels.
static std::unique_ptr<Gdiplus::Font> TextBoxFont(int fontSize)
{
    return MakeNamedFont(L"Arial", float(fontSize), Gdiplus::FontStyleRegular, Gdiplus::UnitPixel);
}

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
    const std::unique_ptr<Gdiplus::Font> font = TextBoxFont(fontSize);
    std::wstring wide = text.ToWide();
    const Gdiplus::RectF box = MeasureTextBox(graphics, *font, wide);
    const float shift = OverflowShift(box, width);

    Gdiplus::SolidBrush backgroundBrush(background);
    graphics->FillRectangle(&backgroundBrush, float(x) + box.X - shift, float(y) + box.Y, box.Width, box.Height);
    Gdiplus::SolidBrush textBrush(textColor);
    graphics->DrawString(wide.c_str(), int(wide.size()), font.get(),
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
    const std::unique_ptr<Gdiplus::Font> font = TextBoxFont(fontSize);
    Gdiplus::RectF box = MeasureTextBox(graphics, *font, text.ToWide());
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
