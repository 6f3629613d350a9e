/*
 * Draws the input's text with a brush, font and format made anew for each pass, so nothing about
 * the look is kept between passes. The text is not stored either: a text event only asks for the
 * area again, and the next pass fetches the new string. The area alone is kept, for redraws and
 * the largest-area box.
 */
#include "frontpanel/InstDrawDefText.h"

#include <memory>
#include <string>
#include "engine/Drawing.h"
#include "engine/InstInput.h"
#include "platform/GdiPlus.h"

namespace {
constexpr int kTextInput = 1;
constexpr int kAreaInput = 2;
constexpr Gdiplus::ARGB kTextColour = 0xC4FFFFFF;
const wchar_t* const kFace = L"Arial Black";
// Where the heavy face is not installed (Wine has none), the bold of the face it extends,
// or of the fallback sans-serif family where that is missing too.
const wchar_t* const kFallbackFace = L"Arial";
}

CInstDrawDefText::CInstDrawDefText(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                   int frontY)
    : CInstDrawAreaElement(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawDefText::VDraw(int originX, int originY, CViewBase*, Gdiplus::Graphics* g, float scale)
{
    CInstInput* textInput = GetInput(kTextInput);
    const CString text = textInput ? textInput->GetString() : CString();
    ReadDrawnArea(kAreaInput);
    if (!g)
        return;
    Gdiplus::SolidBrush brush{Gdiplus::Color(kTextColour)};
    // An em size of one grid unit at any zoom.
    const bool heavy = IsFontFamilyInstalled(kFace);
    // The unit is pixels, so the scale itself is the em size: 12 pixels per grid unit gives a 12
    // pixel em. Clamping keeps an extreme scale from reaching GDI+ as a font size.
    const std::unique_ptr<Gdiplus::Font> font =
        MakeNamedFont(heavy ? kFace : kFallbackFace, ClampFinite(scale, kPixelLimit),
                      heavy ? Gdiplus::FontStyleRegular : Gdiplus::FontStyleBold, Gdiplus::UnitPixel);
    Gdiplus::StringFormat format(0, LANG_NEUTRAL);
    format.SetAlignment(Gdiplus::StringAlignmentFar);
    const PixelArea p = ToPixels(m_area, originX, originY, scale);
    // Held in a local because DrawString reads through its pointer.
    const std::wstring wide = text.ToWide();
    g->DrawString(wide.c_str(), int(wide.size()), font.get(), Gdiplus::RectF(p.left, p.top, p.width, p.height), &format,
                  &brush);
}

void CInstDrawDefText::TriggerId(CInst*, UINT, int index)
{
    if (index == kAreaInput) {
        RedrawOldAndNew(kAreaInput, RegionForm::kWhole);
        return;
    }
    // Read again so that a text event before the first draw asks for the real area. m_lastArea
    // stays at the place last drawn or announced, which a later area event still needs.
    ReadArea(this, kAreaInput, &m_area);
    SendRedrawArea(m_area, RegionForm::kWhole);
}

void CInstDrawDefText::GetMaxAreaRight(float* left, float* top, float* right, float* bottom, int)
{
    GrowByArea(left, top, right, bottom);
}

void CInstDrawDefText::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawDefText::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
