/*
 * Carries values from an area input to the redraw requests and the largest-area box. Only draws
 * and area events read the input here. Other events and the box use m_area as it stands.
 */
#include "frontpanel/InstDrawAreaElement.h"

CInstDrawAreaElement::CInstDrawAreaElement(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y,
                                           int frontX, int frontY)
    : CInstDrawBase(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstDrawAreaElement::ReadDrawnArea(int areaInput)
{
    ReadArea(this, areaInput, &m_area);
    m_lastArea = m_area;
}

void CInstDrawAreaElement::RedrawOldAndNew(int areaInput, RegionForm form)
{
    ReadArea(this, areaInput, &m_area);
    SendRedrawArea(m_lastArea, form);
    SendRedrawArea(m_area, form);
    // Set after both requests, since the first needs the old place.
    m_lastArea = m_area;
}

void CInstDrawAreaElement::RedrawForInput(int index, int areaInput, RegionForm form)
{
    if (index == areaInput)
        RedrawOldAndNew(areaInput, form);
    else
        SendRedrawArea(m_area, form);
}

void CInstDrawAreaElement::GrowByArea(float* left, float* top, float* right, float* bottom)
{
    GrowMaxArea(m_area.x, m_area.y, m_area.w, m_area.h, left, top, right, bottom);
}
