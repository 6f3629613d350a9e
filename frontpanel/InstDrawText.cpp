/*
 * Lays out a text inside an area with GDI+. Each draw pulls text, area, colour, font and format
 * from the inputs, then converts the area to a pixel rectangle and the text to wide characters.
 * Nothing pulled is stored here except the area, which also serves the redraw requests and the
 * bounding box.
 */
#include "frontpanel/InstDrawText.h"

#include <string>
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "engine/Truncate.h"
#include "platform/GdiPlus.h"

namespace {
constexpr int kTextInput = 1;
constexpr int kFontInput = 2;
constexpr int kAreaInput = 3;
constexpr int kColourInput = 4;
constexpr int kFormatInput = 5;
}

CInstDrawText::CInstDrawText(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInstDrawAreaElement(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawText::VDraw(int originX, int originY, CViewBase*, Gdiplus::Graphics* g, float scale)
{
    CInstInput* textInput = GetInput(kTextInput);
    // An input that is not there counts as an empty text, so the remaining inputs are still
    // pulled.
    const CString text = textInput ? textInput->GetString() : CString();
    ReadDrawnArea(kAreaInput);
    Gdiplus::SolidBrush brush{Gdiplus::Color(ReadColour(this, kColourInput))};
    CInstInput* fontInput = GetInput(kFontInput);
    // The font is asked for at a whole scale: 2.7 becomes 2. Font and format are used through the
    // input's pointers and not deleted here.
    Gdiplus::Font* font = fontInput ? fontInput->GetFontLeft(TakePassStamp(), TruncToInt(scale)) : nullptr;
    CInstInput* formatInput = GetInput(kFormatInput);
    Gdiplus::StringFormat* format = formatInput ? formatInput->GetStringFormatLeft(TakePassStamp()) : nullptr;
    // A font that could not be made in any installed family failed when it was made.
    if (!g || !font || !font->IsAvailable())
        return;
    const PixelArea p = ToPixels(m_area, originX, originY, scale);
    const Gdiplus::RectF layout(p.left, p.top, p.width, p.height);
    // The length of the text as GDI+ counts it: in wide characters.
    const std::wstring wide = text.ToWide();
    if (format) {
        g->DrawString(wide.c_str(), int(wide.size()), font, layout, format, &brush);
        return;
    }
    // No flags are set, so long lines wrap at the layout's width. Only the horizontal alignment is
    // changed: the lines still start at the top of the area.
    Gdiplus::StringFormat centred(0, LANG_NEUTRAL);
    centred.SetAlignment(Gdiplus::StringAlignmentCenter);
    g->DrawString(wide.c_str(), int(wide.size()), font, layout, &centred, &brush);
}

void CInstDrawText::TriggerId(CInst*, UINT, int index)
{
    // Text takes whole-unit regions with a margin, unlike the line and the graph, which ask for
    // RegionForm::kFloat.
    RedrawForInput(index, kAreaInput, RegionForm::kWholeGrown);
}

void CInstDrawText::GetMaxAreaRight(float* left, float* top, float* right, float* bottom, int)
{
    GrowByArea(left, top, right, bottom);
}

void CInstDrawText::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawText::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
