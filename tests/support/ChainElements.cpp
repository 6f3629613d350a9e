/*
 * Turns the calls that reach a test element into journal lines, fills and recorded bounds. VDraw
 * and MouseEventRight both write through Note, so elements given the same journal show the order
 * in which they were reached. Passing a call on is left to the base class, except in the shift
 * element, which calls output 0 itself.
 */
#include "tests/support/ChainElements.h"

#include <cstdio>
#include "engine/InstOutput.h"

namespace {
std::string Number(float v)
{
    // %g drops trailing zeros, so 8.0 is written as "8" and 2.5625 stays as it is.
    char text[32];
    snprintf(text, sizeof text, "%g", double(v));
    return text;
}
}

void CRecordingElement::Note(const std::string& line)
{
    if (m_pJournal)
        m_pJournal->push_back(m_label + " " + line);
}

void CRecordingElement::VDraw(int originX, int originY, CViewBase*, Gdiplus::Graphics* g, float scale)
{
    ++m_draws;
    m_lastDrawThread = GetCurrentThreadId();
    Gdiplus::Matrix transform;
    if (g)
        g->GetTransform(&transform);
    Note("draw " + std::to_string(originX) + "," + std::to_string(originY) + " s" + Number(scale) + " t" +
         Number(transform.OffsetX()) + "," + Number(transform.OffsetY()));
    if (g && m_fill) {
        Gdiplus::SolidBrush brush{Gdiplus::Color(m_fill)};
        // The area is in grid units and the origin in pixels: left edge 2 at scale 8 with origin
        // 10 starts at 2 x 8 - 10 = 6.
        g->FillRectangle(&brush, m_area[0] * scale - float(originX), m_area[1] * scale - float(originY),
                         m_area[2] * scale, m_area[3] * scale);
    }
}

bool CRecordingElement::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                                        int zoom, int index)
{
    Note("mouse " + std::to_string(code) + " (" + std::to_string(pt.x) + ";" + std::to_string(pt.y) + ") " +
         Number(gx) + "," + Number(gy));
    return CInstDrawBase::MouseEventRight(view, code, pt, gx, gy, g, zoom, index);
}

void CRecordingElement::GetMaxAreaRight(float* left, float* top, float* right, float* bottom, int)
{
    if (m_hasArea)
        GrowMaxArea(m_area[0], m_area[1], m_area[2], m_area[3], left, top, right, bottom);
}

void CShiftElement::RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height,
                                    int zoom, int index)
{
    if (!g) {
        CRecordingElement::RedrawAreaRight(view, g, ox, oy, width, height, zoom, index);
        return;
    }
    // The element draws itself before the shift, so its own journal line shows the transform it
    // was given and only the elements below see the moved one.
    VDraw(ox, oy, view, g, float(zoom));
    Gdiplus::Matrix saved;
    g->GetTransform(&saved);
    g->TranslateTransform(m_dx, m_dy);
    if (CInstOutput* out = GetOutput(0))
        out->RedrawAreaRight(view, g, ox, oy, width, height, zoom);
    // Restoring the whole matrix keeps the shift from leaking into whatever the caller draws next.
    g->SetTransform(&saved);
}

void CRegionReceiver::RedrawAreaLeft(Gdiplus::Region* region, int)
{
    // A null region still adds an entry, an empty rectangle, so the list has one entry per call.
    Gdiplus::RectF bounds;
    if (region) {
        Gdiplus::Bitmap scratch(1, 1, PixelFormat32bppARGB);
        Gdiplus::Graphics graphics(&scratch);
        region->GetBounds(&bounds, &graphics);
        // A receiver may change the copy it was given.
        region->Translate(100.0f, 100.0f);
    }
    m_bounds.push_back(bounds);
}
