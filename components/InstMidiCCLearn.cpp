/*
 * Runs a small state machine on two flags. A Learn event arms it; the next control change is
 * stored as the learned number and fires output 0. A different controller moving later clears the
 * learned flag and fires output 1. The MIDI channel plays no part.
 */
#include "components/InstMidiCCLearn.h"

#include "components/MidiMessages.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

namespace {
constexpr int kLearnInput = 1;
constexpr int kLearnedOutput = 0;
constexpr int kOtherMovedOutput = 1;
}

void CInstMidiCCLearn::TriggerId(CInst*, UINT, int index)
{
    // The learned flag stays as it is: armed again while 7 is learned, a move of 10 first fires
    // output 1, and only the control change after that is learned.
    if (index == kLearnInput)
        m_bArmed = 1;
}

void CInstMidiCCLearn::MidiEvent(int status, int, int data1, int, int, int, int, int, int)
{
    if (!IsMidiKind(status, kMidiControlChange))
        return;
    const int number = MidiData16(data1);
    // The learned flag is tested first: while a number is learned, another controller
    // moving is reported before anything new can be learned.
    if (m_bLearned) {
        if (number == m_learned)
            return;
        m_bLearned = 0;
        if (CInstOutput* out = GetOutput(kOtherMovedOutput))
            out->TriggerId(this, TakePassStamp());
        // The message that ends the learned state is not learned itself, even when the learner is
        // armed.
        return;
    }
    if (!m_bArmed)
        return;
    // Number and flags are settled before the event fires, so a receiver calling GetInt reads the
    // new number.
    m_learned = number;
    m_bArmed = 0;
    m_bLearned = 1;
    if (CInstOutput* out = GetOutput(kLearnedOutput))
        out->TriggerId(this, TakePassStamp());
}

int CInstMidiCCLearn::GetInt(UINT, int index) { return index == kLearnedOutput ? m_learned : 0; }

void CInstMidiCCLearn::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMidiCCLearn::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
