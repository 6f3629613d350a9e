/*
 * Shifts what lies below it by an offset in grid units. The main redraw pass moves the origin it
 * hands on, while the base's other passes and the regions coming up use the matrix from
 * PassMatrix. Mouse points are shifted back by the same offset. m_lastOffset links draws to input
 * events: it holds the offset last used, so that a change can redraw the place being left.
 */
#include "frontpanel/InstDrawTranspose.h"

#include "engine/Truncate.h"
#include "engine/ViewBase.h"
#include "platform/GdiPlus.h"

namespace {
constexpr int kXInput = 1;
constexpr int kYInput = 2;
}

CInstDrawTranspose::CInstDrawTranspose(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                       int frontY)
    : CInstDrawTransform(synth, parent, symbol, x, y, frontX, frontY)
{
}

CInstDrawTranspose::Offset CInstDrawTranspose::ReadOffset()
{
    const float dx = ClampGrid(ReadFloat(this, kXInput));
    const float dy = ClampGrid(ReadFloat(this, kYInput));
    return Offset{dx, dy};
}

void CInstDrawTranspose::PassMatrix(float, float, float scale, Gdiplus::Matrix* m)
{
    // The origin is ignored because a shift is the same wherever the origin lies; only the scale
    // matters.
    const Offset d = ReadOffset();
    m->Translate(d.x * scale, d.y * scale, Gdiplus::MatrixOrderAppend);
}

void CInstDrawTranspose::RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height,
                                         int zoom, int index)
{
    const Offset d = ReadOffset();
    m_lastOffset[0] = d.x;
    m_lastOffset[1] = d.y;
    const float z = float(zoom);
    // Past the transform base's pass: this one moves the origin, not the world transform.
    CInstDrawBase::RedrawAreaRight(view, g, TruncToInt(float(ox) - z * d.x), TruncToInt(float(oy) - z * d.y), width,
                                   height, zoom, index);
}

bool CInstDrawTranspose::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy,
                                         Gdiplus::Graphics* g, int zoom, int index)
{
    const Offset d = ReadOffset();
    // The view carries the summed offset while the event is below this element, so nested shifts
    // add up. Each addition must be matched by the subtraction after the call, or the offset would
    // leak into later events.
    if (view) {
        view->m_mouseOffset.x += d.x;
        view->m_mouseOffset.y += d.y;
    }
    const bool answer = CInstDrawBase::MouseEventRight(view, code, pt, gx - d.x, gy - d.y, g, zoom, index);
    if (view) {
        view->m_mouseOffset.x -= d.x;
        view->m_mouseOffset.y -= d.y;
    }
    return answer;
}

void CInstDrawTranspose::TriggerId(CInst*, UINT, int index)
{
    if (index != kXInput && index != kYInput)
        return;
    const Offset d = ReadOffset();
    // The old place has to be requested before m_lastOffset is overwritten. If x goes from 3 to 5,
    // the first request starts at m_lastArea.x + 3 and the second at 5.
    SendRedrawArea(m_lastArea.x + m_lastOffset[0], m_lastArea.y + m_lastOffset[1], m_lastArea.w, m_lastArea.h);
    m_area = DrawArea{0.0f, 0.0f, kRedrawSide, kRedrawSide};
    SendRedrawArea(m_area.x + d.x, m_area.y + d.y, m_area.w, m_area.h);
    m_lastArea = m_area;
    m_lastOffset[0] = d.x;
    m_lastOffset[1] = d.y;
}

void CInstDrawTranspose::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawTranspose::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
