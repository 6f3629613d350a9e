/*
 * Turns the pointer's pixels into grid units without regard to the view's mouse offset, stores
 * them and fires the outputs, whose consumers read them back through GetFloat.
 */
#include "frontpanel/InstMouseToXYabs.h"

#include "frontpanel/MouseRelay.h"

CInstMouseToXYabs::CInstMouseToXYabs(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

bool CInstMouseToXYabs::MouseEventRight(CViewBase*, int, POINT pt, float, float, Gdiplus::Graphics*, int zoom, int)
{
    // A zoom below 1 has no grid position (and 0 would divide by zero).
    if (zoom < 1)
        return false;
    // Divided as floats to keep the fraction: pixel 100 at zoom 8 gives 12.5.
    m_x = float(pt.x) / float(zoom);
    m_y = float(pt.y) / float(zoom);
    FirePosition(*this);
    return false;
}

float CInstMouseToXYabs::GetFloat(UINT, int index)
{
    return index == 0 ? m_x : index == 1 ? m_y : 0.0f;
}

void CInstMouseToXYabs::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMouseToXYabs::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
