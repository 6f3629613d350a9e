/*
 * Gates mouse events: each is handed to PassMouseEvent while the switch input reads true and
 * dropped otherwise. No state is kept, so a changed input counts from the next event.
 */
#include "frontpanel/InstBSwitchMouse.h"

#include "engine/InstInput.h"
#include "frontpanel/MouseRelay.h"

namespace {
constexpr int kSwitchInput = 1;
}

CInstBSwitchMouse::CInstBSwitchMouse(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

bool CInstBSwitchMouse::MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy,
                                        Gdiplus::Graphics* g, int zoom, int)
{
    CInstInput* on = GetInput(kSwitchInput);
    // A missing switch input counts as off.
    if (on && on->GetBool())
        PassMouseEvent(*this, view, code, pt, gx, gy, g, zoom);
    return false;
}

void CInstBSwitchMouse::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstBSwitchMouse::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
