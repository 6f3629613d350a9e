#include "frontpanel/InstBSwitchMouse.h"

CInstBSwitchMouse::CInstBSwitchMouse(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                                     int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstBSwitchMouse::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstBSwitchMouse::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
