/*
 * Draws a bitmap borrowed from its input, looked up again for each pass and each bitmap event
 * instead of being kept. One check decides for both whether there is anything to draw. Area events
 * skip that check and always ask for the old and new places.
 */
#include "frontpanel/InstDrawBitmap.h"

#include "engine/InstInput.h"
#include "engine/Truncate.h"
#include "frontpanel/PlaneBitmap.h"
#include "platform/GdiPlus.h"

namespace {
constexpr int kBitmapInput = 1;
constexpr int kAreaInput = 2;

// The bitmap record at the input, when it holds a bitmap that loaded.
CPlaneBitmap* DrawableBitmap(CInst* element)
{
    CInstInput* in = element->GetInput(kBitmapInput);
    CPlaneBitmap* record = in ? in->GetBitmapLeft() : nullptr;
    // The record's own size must be positive too, since VDraw uses it as the source rectangle.
    if (!record || !record->m_pBitmap || record->m_width <= 0 || record->m_height <= 0)
        return nullptr;
    // A bitmap that failed to decode has no image behind it and reports no size.
    if (record->m_pBitmap->GetWidth() == 0 || record->m_pBitmap->GetHeight() == 0)
        return nullptr;
    return record;
}
}

CInstDrawBitmap::CInstDrawBitmap(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                 int frontY)
    : CInstDrawAreaElement(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawBitmap::VDraw(int originX, int originY, CViewBase*, Gdiplus::Graphics* g, float scale)
{
    // Checked before the area is read, so a pass without a bitmap leaves m_lastArea at the place
    // recorded before.
    CPlaneBitmap* record = DrawableBitmap(this);
    if (!record)
        return;
    ReadDrawnArea(kAreaInput);
    if (!g)
        return;
    const PixelArea p = ToPixels(m_area, originX, originY, scale);
    // Position is rounded but size is truncated, so a left edge of 10.6 with a width of 20.9 gives
    // 11 and 20.
    const Gdiplus::RectF target(float(NearestPixel(p.left)), float(NearestPixel(p.top)), float(TruncToInt(p.width)),
                                float(TruncToInt(p.height)));
    g->DrawImage(record->m_pBitmap, target, 0.0f, 0.0f, float(record->m_width), float(record->m_height),
                 Gdiplus::UnitPixel);
}

void CInstDrawBitmap::TriggerId(CInst*, UINT, int index)
{
    if (index == kAreaInput) {
        // The area last drawn stays until the next draw.
        ReadArea(this, kAreaInput, &m_area);
        // m_lastArea is not advanced here: moving from A to B to C with no draw between asks for A
        // and B, then for A and C.
        SendRedrawArea(m_lastArea, RegionForm::kWhole);
        SendRedrawArea(m_area, RegionForm::kWhole);
    } else if (index == kBitmapInput) {
        ReadArea(this, kAreaInput, &m_area);
        m_lastArea = m_area;
        if (DrawableBitmap(this))
            SendRedrawArea(m_area, RegionForm::kWhole);
    }
}

void CInstDrawBitmap::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawBitmap::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
