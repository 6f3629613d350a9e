// Drawing functions shared by the schematic view, modules, the editor and front-panel
// components: text on a measured box, number boxes and rounded rectangles, on a graphics
// object that the caller owns. A failing GDI+ call leaves its status in the graphics
// object and drawing goes on.
#pragma once
#include <memory>
#include "platform/GdiPlus.h"
#include "platform/String.h"

// The text in an "Arial" font of fontSize pixels (the fallback sans-serif family where no
// "Arial" is installed), its top-left corner at (x, y), on a box
// of the background colour the size of the text as measured in a 400 by 100 box.
void DrawTextBox(Gdiplus::Graphics* graphics, const Gdiplus::Color& background, const Gdiplus::Color& textColor,
                 const CString& text, int x, int y, int fontSize);
// DrawTextBox at 12 pixels, black on light grey.
void DrawTextBox12(Gdiplus::Graphics* graphics, const CString& text, int x, int y);
// The prefix followed by the value in decimal, through DrawTextBox12.
void DrawNumberBox(Gdiplus::Graphics* graphics, const CString& prefix, int x, int y, int value);
// Black text on a measured box; a text wider than width is shifted left by half the
// excess, so that it overhangs the width equally on both sides.
void DrawTextBoxHalf(Gdiplus::Graphics* graphics, const Gdiplus::Color& background, const CString& text, int x,
                     int y, int fontSize, int width);
// The box that DrawTextBoxHalf fills for these arguments, in pixels.
Gdiplus::RectF MeasureTextBoxHalf(Gdiplus::Graphics* graphics, const CString& text, int x, int y, int fontSize,
                                  int width);

// Rounded rectangles with corner diameter d, in pixels.
void FillRoundRectColor(Gdiplus::Graphics* graphics, const Gdiplus::Color& color, float x, float y, float w,
                        float h, float d);
void FillRoundRect(Gdiplus::Graphics* graphics, const Gdiplus::Brush* brush, float x, float y, float w, float h,
                   float d);
void DrawRoundRect(Gdiplus::Graphics* graphics, const Gdiplus::Pen* pen, float x, float y, float w, float h,
                   float d);

// The dashed black elbow that joins a row of the component list at (px, py) to the line of
// the rows above it.
void DrawListGuide(Gdiplus::Graphics* graphics, int px, int py);

// The drag outline of a component or module: a rectangle in a green GDI pen 3 pixels wide,
// drawn as a move and four lines with the device context's raster operation, so that a
// second drawing in XOR mode erases it. Nothing is drawn without a device context.
void DrawGdiFrame(HDC dc, int left, int top, int right, int bottom);

// The fallback sans-serif family, found on first use and kept: GDI+'s generic sans-serif
// family, or where that is not installed (Wine names one that a prefix without font
// replacements lacks) the first installed family that GDI describes as a proportional
// sans-serif face, else the first installed family. Null when GDI+ has none.
const Gdiplus::FontFamily* GetSansSerifFamily();

// Whether an installed family has this name.
bool IsFontFamilyInstalled(const wchar_t* name);

// The font family of a name for one drawing call, or the fallback sans-serif family where
// no installed family has that name, so that a text shows in another face rather than not
// at all. Get() is null only when GDI+ has no family at all.
class CNamedFontFamily {
public:
    explicit CNamedFontFamily(const wchar_t* name);
    CNamedFontFamily(const CNamedFontFamily&) = delete;
    CNamedFontFamily& operator=(const CNamedFontFamily&) = delete;
    const Gdiplus::FontFamily* Get() const { return m_family; }

private:
    Gdiplus::FontFamily m_named;
    const Gdiplus::FontFamily* m_family;
};

// A font of the named family (style: GDI+'s style bits) through CNamedFontFamily; when no
// font of that family can be made, one of the fallback sans-serif family. Never null: a
// font that could not be made at all is answered as it failed (IsAvailable() false), and
// draws nothing.
std::unique_ptr<Gdiplus::Font> MakeNamedFont(const wchar_t* name, float emSize, int style, Gdiplus::Unit unit);
// Drops the kept family while GDI+ still runs. Whoever shuts GDI+ down calls this first,
// so that a later start fetches a fresh family instead of using a dead one.
void ReleaseCachedFontFamilies();
