/*
 * Uses the button number directly as the output index, after a range check.
 */
#include "frontpanel/InstMouseButtons.h"

namespace {
constexpr int kButtons = 4;
}

CInstMouseButtons::CInstMouseButtons(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInstMouseRelay(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstMouseButtons::MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra, int)
{
    // The number comes from outside and picks an output, so -1 or 4 must stop here; button 3 is
    // the last to pass.
    if (button < 0 || button >= kButtons)
        return;
    PassButtonEvent(*this, button, text, button, state, x, y, extra);
}

void CInstMouseButtons::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMouseButtons::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
