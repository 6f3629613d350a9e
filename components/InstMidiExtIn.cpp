/*
 * Relays MIDI from the synth into the schematic. Notes and control changes leave through output 0
 * as events, while the two kinds of MIDI words go to all outputs. It also turns note numbers into
 * frequencies and writes itself as a MidiLiveIn element in three text forms.
 */
#include "components/InstMidiExtIn.h"

#include "engine/InstOutput.h"
#include "engine/Pitch.h"
#include "engine/Synth.h"
#include "engine/XmlWriter.h"
#include "platform/File.h"

namespace {
constexpr int kNoteOff = 0x80;
constexpr int kNoteOn = 0x90;
constexpr int kControlChange = 0xB0;
// Fills the four extra words of an event, for which SendMidi has no data.
constexpr int kNoExtra = -1;
}

CInstMidiExtIn::~CInstMidiExtIn()
{
    if (m_pSynth)
        m_pSynth->m_pMidiTarget = nullptr;
}

void CInstMidiExtIn::SendMidi(int status, int channel, int data1, int data2)
{
    // The match is exact on the low 16 bits, so a status with a channel merged in, such as 0x91,
    // is dropped; the channel travels as its own argument.
    const int kind = status & 0xFFFF;
    if (kind != kNoteOff && kind != kNoteOn && kind != kControlChange)
        return;
    if (CInstOutput* out = GetOutput(0))
        out->MidiEvent(status, channel, data1, data2, kNoExtra, kNoExtra, kNoExtra, kNoExtra);
}

void CInstMidiExtIn::MidiRight(DWORD word)
{
    // Absent outputs are skipped, and the word is passed on without being looked at.
    for (int i = 0; i < m_outputs.GetSize(); ++i)
        if (CInstOutput* out = GetOutput(i))
            out->MidiRight(word);
}

void CInstMidiExtIn::Midi2Right(DWORD word)
{
    for (int i = 0; i < m_outputs.GetSize(); ++i)
        if (CInstOutput* out = GetOutput(i))
            out->Midi2Right(word);
}

double CInstMidiExtIn::GetVoiceFreq(int voice)
{
    // Guards the table index; the valid numbers run from 0 to kNoteCount - 1.
    if (voice < 0 || voice >= kNoteCount)
        return 0.0;
    return NoteFrequencyTable[voice];
}

bool CInstMidiExtIn::ToggleSelected()
{
    // No selection state is touched: the answer is false at every call.
    return false;
}

void CInstMidiExtIn::WriteXml(CStdioFile* file, int& depth)
{
    XmlWriteIndentedLine(file, XmlNamedPlaceElement("MidiLiveIn", m_name, m_x, m_y), depth);
}

void CInstMidiExtIn::WriteXmlPanel(CFile* file, int& depth)
{
    XmlWriteIndentedLineBin(file, XmlNamedPlaceElement("MidiLiveIn", m_name, m_x, m_y), depth);
}

CString CInstMidiExtIn::WriteXmlText(int& depth)
{
    // Returned as text, so the indent and the line end are added here; the file forms leave both
    // to their helper.
    return XmlIndent(depth) + XmlNamedPlaceElement("MidiLiveIn", m_name, m_x, m_y) + "\n";
}

void CInstMidiExtIn::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstMidiExtIn::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
