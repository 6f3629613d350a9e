#include "frontpanel/InstDrawRRect.h"

#include "engine/Drawing.h"
#include "platform/GdiPlus.h"

namespace {
constexpr int kAreaInput = 1;
constexpr int kPenInput = 2;
}

CInstDrawRRect::CInstDrawRRect(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInstDrawAreaElement(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawRRect::VDraw(int originX, int originY, CViewBase*, Gdiplus::Graphics* g, float scale)
{
    ReadDrawnArea(kAreaInput);
    Gdiplus::Pen* pen = ReadPen(this, kPenInput, scale);
    if (!g || !pen)
        return;
    const PixelArea p = ToPixels(m_area, originX, originY, scale);
    DrawRoundRect(g, pen, p.left, p.top, p.width, p.height, scale);
}

void CInstDrawRRect::TriggerId(CInst*, UINT, int index)
{
    if (index == kAreaInput)
        RedrawOldAndNew(kAreaInput, RegionForm::kFloat);
    else if (index == kPenInput)
        SendRedrawArea(m_area, RegionForm::kFloat);
}

bool CInstDrawRRect::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                                     int zoom, int index)
{
    CInstDrawBase::MouseEventRight(view, code, pt, gx, gy, g, zoom, index);
    SendMouseHit(this, kAreaInput, view, code, pt, gx, gy, g, zoom);
    return false;
}

void CInstDrawRRect::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawRRect::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
