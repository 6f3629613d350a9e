/*
 * Stores each pitch bend in m_value and triggers output 0; other message kinds change nothing.
 */
#include "components/InstPBend.h"

#include "components/MidiMessages.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

void CInstPBend::MidiEvent(int status, int, int, int data2, int, int, int, int, int)
{
    if (!IsMidiKind(status, kMidiPitchBend))
        return;
    m_value = MidiData16(data2);
    // The value is already stored, so a receiver that calls GetInt during the trigger gets the new
    // bend.
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, TakePassStamp());
}

int CInstPBend::GetInt(UINT, int) { return m_value; }

void CInstPBend::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstPBend::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
