#include "frontpanel/InstDrawTranspose.h"

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Truncate.h"
#include "engine/ViewBase.h"
#include "platform/GdiPlus.h"

namespace {
constexpr int kChainInput = 0;
constexpr int kChainOutput = 0;
constexpr int kXInput = 1;
constexpr int kYInput = 2;
}

CInstDrawTranspose::CInstDrawTranspose(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                       int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

CInstDrawTranspose::Offset CInstDrawTranspose::ReadOffset()
{
    const float dx = ClampGrid(ReadFloat(this, kXInput));
    const float dy = ClampGrid(ReadFloat(this, kYInput));
    return Offset{dx, dy};
}

template <typename Pass>
void CInstDrawTranspose::ShiftedPass(Gdiplus::Graphics* g, float dx, float dy, Pass pass)
{
    if (g)
        g->TranslateTransform(dx, dy, Gdiplus::MatrixOrderAppend);
    pass();
    if (g)
        g->TranslateTransform(-dx, -dy, Gdiplus::MatrixOrderAppend);
}

void CInstDrawTranspose::RedrawAreaRight(CViewBase* view, Gdiplus::Graphics* g, int ox, int oy, int width, int height,
                                         int zoom, int)
{
    const Offset d = ReadOffset();
    m_lastOffset[0] = d.x;
    m_lastOffset[1] = d.y;
    const float z = float(zoom);
    if (CInstOutput* out = GetOutput(kChainOutput))
        out->RedrawAreaRight(view, g, TruncToInt(float(ox) - z * d.x), TruncToInt(float(oy) - z * d.y), width, height,
                             zoom);
}

void CInstDrawTranspose::DrawCustomRight(float x, float y, CViewBase* view, Gdiplus::Graphics* g, float scale, int)
{
    const Offset d = ReadOffset();
    ShiftedPass(g, d.x * scale, d.y * scale, [&] {
        if (CInstOutput* out = GetOutput(kChainOutput))
            out->DrawCustomRight(x, y, view, g, scale);
    });
}

void CInstDrawTranspose::DrawCustom2Right(CViewBase* view, Gdiplus::Graphics* g, int zoom, int)
{
    const Offset d = ReadOffset();
    ShiftedPass(g, d.x * float(zoom), d.y * float(zoom), [&] {
        if (CInstOutput* out = GetOutput(kChainOutput))
            out->DrawCustom2Right(view, g, zoom);
    });
}

void CInstDrawTranspose::RedrawAreaLeft(Gdiplus::Region* region, int)
{
    const Offset d = ReadOffset();
    if (region) {
        Gdiplus::Matrix shift;
        shift.Translate(d.x, d.y, Gdiplus::MatrixOrderAppend);
        region->Transform(&shift);
    }
    if (CInstInput* in = GetInput(kChainInput))
        in->RedrawAreaLeft(region);
}

bool CInstDrawTranspose::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy,
                                         Gdiplus::Graphics* g, int zoom, int)
{
    const Offset d = ReadOffset();
    if (view) {
        view->m_mouseOffset.x += d.x;
        view->m_mouseOffset.y += d.y;
    }
    CInstOutput* out = GetOutput(kChainOutput);
    const bool answer = out ? out->MouseEventRight(view, code, pt, gx - d.x, gy - d.y, g, zoom) : false;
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
    SendRedrawArea(m_lastArea.x + m_lastOffset[0], m_lastArea.y + m_lastOffset[1], m_lastArea.w, m_lastArea.h);
    m_area = DrawArea{0.0f, 0.0f, kRedrawSide, kRedrawSide};
    SendRedrawArea(m_area.x + d.x, m_area.y + d.y, m_area.w, m_area.h);
    m_lastArea = m_area;
    m_lastOffset[0] = d.x;
    m_lastOffset[1] = d.y;
}

void CInstDrawTranspose::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstDrawTranspose::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
