/*
 * Relays mouse events to the shared ActOnButton as a button-down component, with no state of its
 * own.
 */
#include "frontpanel/InstMLDown.h"

#include "frontpanel/MouseRelay.h"

CInstMLDown::CInstMLDown(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

bool CInstMLDown::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                                  int zoom, int)
{
    // The answer goes back unchanged, since it tells the caller whether the hover was claimed.
    return ActOnButton(*this, kMouseDown, view, code, pt, gx, gy, g, zoom);
}

void CInstMLDown::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMLDown::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
