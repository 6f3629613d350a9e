/*
 * Draws a buffer of values as joined line segments across an area. The draw pulls graph, area and
 * pen afresh and maps each value to a height in pixels. Input events only ask for redraws, and
 * share m_area and m_lastArea with the area base to know which region to name.
 */
#include "frontpanel/InstDrawGraph.h"

#include <cmath>
#include "components/GraphBuffer.h"
#include "platform/GdiPlus.h"

namespace {
constexpr int kGraphInput = 1;
constexpr int kAreaInput = 2;
constexpr int kPenInput = 3;
}

CInstDrawGraph::CInstDrawGraph(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                               int frontY)
    : CInstDrawAreaElement(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawGraph::VDraw(int originX, int originY, CViewBase*, Gdiplus::Graphics* g, float scale)
{
    // The reference keeps the points alive while the producer replaces its graph; their
    // count is the graph's own.
    const GraphRef graph = AskGraph(GetInput(kGraphInput));
    ReadDrawnArea(kAreaInput);
    Gdiplus::Pen* pen = ReadPen(this, kPenInput, scale);
    // An empty graph must stop here, as the width is divided by the count below.
    if (!g || !graph || graph->count == 0 || !pen)
        return;
    const int n = int(graph->count);
    const GraphBuffer& v = *graph.get();
    const PixelArea p = ToPixels(m_area, originX, originY, scale);
    const float dx = p.width / float(n);
    const float bottom = p.top + p.height;
    // Each step joins value i - 1 to value i, so a single value draws nothing. With n = 4 and a
    // width of 100, dx is 25 and the segments run 25 to 50, 50 to 75 and 75 to 100.
    for (int i = 1; i < n; ++i) {
        // Pixels grow downwards, hence the subtraction: with top 10 and height 50, a value of 0.25
        // lies at 60 - 12.5 = 47.5.
        const float y0 = bottom - v.At(UINT(i - 1)) * p.height;
        const float y1 = bottom - v.At(UINT(i)) * p.height;
        // Points that are not numbers leave a gap.
        if (!std::isfinite(y0) || !std::isfinite(y1))
            continue;
        g->DrawLine(pen, p.left + float(i) * dx, ClampFinite(y0, kPixelLimit), p.left + float(i + 1) * dx,
                    ClampFinite(y1, kPixelLimit));
    }
}

void CInstDrawGraph::TriggerId(CInst*, UINT, int index)
{
    switch (index) {
    case kAreaInput:
        RedrawOldAndNew(kAreaInput, RegionForm::kFloat);
        break;
    case kGraphInput:
        // The area is read again before the request, and m_lastArea then records the region just
        // asked for.
        ReadArea(this, kAreaInput, &m_area);
        SendRedrawArea(m_area, RegionForm::kFloat);
        m_lastArea = m_area;
        break;
    case kPenInput:
        SendRedrawArea(m_area, RegionForm::kFloat);
        break;
    default:
        break;
    }
}

bool CInstDrawGraph::MouseEventRight(CViewBase*, int, POINT, float, float, Gdiplus::Graphics*, int, int)
{
    return false;
}

void CInstDrawGraph::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawGraph::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
