/*
 * Turns the state of a button event into an output index and drops states that have no output.
 */
#include "frontpanel/InstMouseEvent.h"

namespace {
// The two states that the component tells apart, and the output each goes to.
constexpr int kFirstState = 1;
constexpr int kSecondState = 2;
}

CInstMouseEvent::CInstMouseEvent(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY)
    : CInstMouseRelay(synth, parent, symbol, x, y, frontX, frontY)
{
}

void CInstMouseEvent::MouseButtonRight(CString text, int button, int state, float x, float y, DWORD extra, int)
{
    if (state != kFirstState && state != kSecondState)
        return;
    // The first state is subtracted to get an index from 0: state 1 gives output 0 and state 2
    // gives output 1. The event still carries its original state.
    PassButtonEvent(*this, state - kFirstState, text, button, state, x, y, extra);
}

void CInstMouseEvent::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMouseEvent::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
