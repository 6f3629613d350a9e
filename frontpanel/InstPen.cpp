/*
 * Answers pen requests from one GDI+ pen that is made late and set again at each request, so the
 * zoom of the latest request decides its width. A trigger passes no values; it tells the consumers
 * to come and ask again.
 */
#include "frontpanel/InstPen.h"

#include "engine/GuiLock.h"
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "frontpanel/DrawValues.h"
#include "platform/GdiPlus.h"

namespace {
constexpr int kColourInput = 0;
constexpr int kThickInput = 1;
}

CInstPen::CInstPen(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

// A pass on this thread may still hold the pen.
CInstPen::~CInstPen() { DeleteAfterPasses(m_pPen.release()); }

Gdiplus::Pen* CInstPen::GetPenLeft(UINT, int zoom, int)
{
    // Passes on several threads share the one pen: each sets it and draws under the lock.
    CGuiLock lock;
    if (!m_pPen)
        m_pPen.reset(new Gdiplus::Pen(Gdiplus::Color(kInitialColour), kInitialWidth));
    Gdiplus::Color current;
    m_pPen->GetColor(&current);
    // The pen's present colour is the starting value, so with no link the last colour set stays,
    // not the initial one.
    BYTE a = current.GetA(), r = current.GetR(), g = current.GetG(), b = current.GetB();
    if (CInstInput* in = GetInput(kColourInput))
        in->GetColorLeft(&a, &r, &g, &b, TakePassStamp());
    m_pPen->SetColor(Gdiplus::Color(a, r, g, b));
    CInstInput* thick = GetInput(kThickInput);
    const float thickness = thick ? thick->GetFloat(TakePassStamp()) : 0.0f;
    // Thickness 1.5 at zoom 4 gives 6 pixels; the clamp keeps extreme or non-finite input from
    // reaching GDI+.
    m_pPen->SetWidth(ClampFinite(float(zoom) * thickness, kPixelLimit));
    return m_pPen.get();
}

void CInstPen::TriggerId(CInst*, UINT, int)
{
    TellConsumers(this);
}

void CInstPen::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstPen::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
