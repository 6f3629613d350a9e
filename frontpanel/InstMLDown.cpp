#include "frontpanel/InstMLDown.h"

#include "frontpanel/MouseRelay.h"

CInstMLDown::CInstMLDown(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

bool CInstMLDown::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g,
                                  int zoom, int)
{
    if (code == kMouseDown) {
        PassMouseEvent(*this, view, kMouseDown, pt, gx, gy, g, zoom);
        ClaimClick(view);
    } else if (code == kMouseHover) {
        ClaimHover(view);
        return true;
    }
    return false;
}

void CInstMLDown::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMLDown::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
