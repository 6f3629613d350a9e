/*
 * Picks out the control changes whose number matches input 1, stores their value and fires output
 * 0; receivers then read the value with GetInt.
 */
#include "components/InstMidiCC.h"

#include "components/MidiMessages.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/PassStamp.h"

void CInstMidiCC::MidiEvent(int status, int, int data1, int data2, int, int, int, int, int)
{
    if (!IsMidiKind(status, kMidiControlChange))
        return;
    CInstInput* number = GetInput(1);
    // Pulled anew for each control change, so a changed number counts from the next message on;
    // with no input, controller 0 is followed.
    const int wanted = number ? number->GetInt(TakePassStamp()) : 0;
    if ((wanted & 0xFFFF) != (data1 & 0xFFFF))
        return;
    // Stored before the event goes out, so a receiver that pulls during the event gets the new
    // value.
    m_value = MidiData16(data2);
    // A controller sent again with the same value still fires: the receivers may want it.
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(this, TakePassStamp());
}

int CInstMidiCC::GetInt(UINT, int index) { return index == 0 ? m_value : 0; }

void CInstMidiCC::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMidiCC::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
