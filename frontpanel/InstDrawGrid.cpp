#include "frontpanel/InstDrawGrid.h"

#include "engine/Truncate.h"
#include "engine/ViewBase.h"
#include "platform/GdiPlus.h"

namespace {
constexpr int kPenInput = 1;
constexpr int kPanelSide = 2000; // pixels: larger than any panel
constexpr Gdiplus::ARGB kDefaultPenColour = 0x80FFFFFF;
constexpr float kDefaultPenWidth = 1.0f;
}

CInstDrawGrid::CInstDrawGrid(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawGrid::VDraw(int originX, int originY, CViewBase* parent, Gdiplus::Graphics* g, float scale)
{
    // The spacing is the view's zoom; a pass without a view uses its own scale. Below 1
    // there is no spacing to step by.
    const int zoom = parent ? parent->m_zoom : TruncToInt(scale);
    if (zoom < 1)
        return;
    const int lines = kPanelSide / zoom + 1;
    Gdiplus::Pen defaultPen{Gdiplus::Color(kDefaultPenColour), kDefaultPenWidth};
    Gdiplus::Pen* pen = ReadPen(this, kPenInput, scale);
    if (!pen)
        pen = &defaultPen;
    if (!g)
        return;
    // Remainders with the dividend's sign put the lines on the panel's multiples of the
    // zoom, whatever the origin.
    const int rx = originX % zoom;
    const int ry = originY % zoom;
    for (int i = 0; i < lines; ++i)
        g->DrawLine(pen, i * zoom - rx, -ry, i * zoom - rx, kPanelSide + zoom - ry);
    for (int j = 0; j < lines; ++j)
        g->DrawLine(pen, -rx, j * zoom - ry, kPanelSide + zoom - rx, j * zoom - ry);
}

void CInstDrawGrid::TriggerId(CInst*, UINT, int index)
{
    if (index == kPenInput)
        SendRedrawAll();
}

void CInstDrawGrid::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawGrid::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
