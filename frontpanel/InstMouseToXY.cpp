/*
 * Keeps the latest pointer position and announces it. Both event paths store x and y first and
 * fire afterwards, because consumers that react to the firing fetch the values through GetFloat.
 */
#include "frontpanel/InstMouseToXY.h"

#include "engine/ViewBase.h"
#include "frontpanel/PanelChain.h"

CInstMouseToXY::CInstMouseToXY(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInstMouseRelay(synth, parent, symbol, x, y, frontX, frontY)
{
}

bool CInstMouseToXY::MouseEventRight(CViewBase* view, int, POINT pt, float, float, Gdiplus::Graphics*, int zoom, int)
{
    // A zoom below 1 has no grid position (and 0 would divide by zero).
    if (zoom < 1)
        return false;
    const float z = float(zoom);
    const float offsetX = view ? view->m_mouseOffset.x : 0.0f;
    const float offsetY = view ? view->m_mouseOffset.y : 0.0f;
    // The offset is in grid units and is scaled to pixels before it is taken off: pixel 120 at
    // zoom 10 with offset 3 gives (120 - 30) / 10 = 9.
    m_x = (float(pt.x) - z * offsetX) / z;
    m_y = (float(pt.y) - z * offsetY) / z;
    FirePosition(*this);
    return false;
}

void CInstMouseToXY::MouseButtonRight(CString, int, int, float x, float y, DWORD, int)
{
    m_x = x;
    m_y = y;
    FirePosition(*this);
}

float CInstMouseToXY::GetFloat(UINT, int index)
{
    return index == 0 ? m_x : index == 1 ? m_y : 0.0f;
}

void CInstMouseToXY::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMouseToXY::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
