// CInstDrawAreaElement: the base of the drawing elements that draw in an area read from
// one of their inputs (Arc, Bitmap, DefText, FRRect, Graph, Line, RRect, Text). It keeps
// the area as last read and the one last drawn or announced, so that a new area asks for
// the old place and the new one to be drawn again.
#pragma once
#include "frontpanel/InstDrawBase.h"

class CInstDrawAreaElement : public CInstDrawBase {
public:
    CInstDrawAreaElement(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);

    DrawArea m_area;      // the area as last read
    DrawArea m_lastArea;  // the area last drawn or announced for redraw

protected:
    // A pass's area: read from the input into m_area, which is then the one drawn.
    void ReadDrawnArea(int areaInput);
    // The area input's new value: reads it, asks for the old area, then the new one, and
    // keeps the new one as the last announced.
    void RedrawOldAndNew(int areaInput, RegionForm form);
    // An input's event where every input changes the picture: the area input asks for the
    // old and the new area, any other input for the current one.
    void RedrawForInput(int index, int areaInput, RegionForm form);
    // Grows the largest-area box by m_area and passes the request on.
    void GrowByArea(float* left, float* top, float* right, float* bottom);
};
