/*
 * Relays mouse events to the shared ActOnButton as a button-up component. It has no state of its
 * own, so loading and saving handle the generic record alone.
 */
#include "frontpanel/InstMLUp.h"

#include "frontpanel/MouseRelay.h"

CInstMLUp::CInstMLUp(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

bool CInstMLUp::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                                int zoom, int)
{
    return ActOnButton(*this, kMouseUp, view, code, pt, gx, gy, g, zoom);
}

void CInstMLUp::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMLUp::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
