/*
 * Turns MIDI notes into voices, each held in a lane of a CDynCode unit. A note on takes a lane in
 * a listed unit or, when none offers one, starts a new unit and announces it to the links of both
 * outputs. Consumers answer through GetPointersLeft, which builds one block per output with a row
 * for the lane frequencies or velocities. The unit must be registered, announced and adopted
 * before its lanes are set and it joins m_units, where later notes look for it.
 */
#include "components/InstNoteToGF.h"

#include "components/StreamRoutines.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Pitch.h"
#include "engine/Synth.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/LaneRecords.h"
#include "platform/Archive.h"

namespace {
constexpr int kNoteOff = 0x80;
constexpr int kNoteOn = 0x90;
// A value request while the SSE builders are chosen: 1000 Hz in lane-frequency units.
constexpr float kValueFrequency = 0.045351475f;
}

CInstNoteToGF::~CInstNoteToGF()
{
    // Ends the registrations, so that no unit still alive calls back into a destroyed component.
    m_registrations.LeaveAll(this);
}

void CInstNoteToGF::MidiEvent(int status, int, int data1, int data2, int, int, int, int, int)
{
    switch (status & 0xFFFF) {
    case kNoteOff:
        NoteOff(data1);
        break;
    case kNoteOn:
        // By MIDI convention a note on with velocity 0 is a note off.
        if (data2 & 0xFFFF)
            NoteOn(data1, data2);
        else
            NoteOff(data1);
        break;
    default:
        break;
    }
}

void CInstNoteToGF::NoteOn(int note, int velocity)
{
    // Both searches run unit by unit, so a free lane in an earlier unit is taken before a later
    // unit is searched for the note.
    for (int i = 0; i < m_units.GetSize(); ++i) {
        CDynCode* unit = m_units.GetAt(i);
        short lane = unit->FindVoiceByNote(WORD(note));
        if (lane >= 0) {
            // The same note again: its lane starts anew with the frequency and velocity it had.
            unit->ResetFlaggedVariables(lane);
            unit->NoteOn(lane);
            return;
        }
        lane = unit->FindFreeVoice();
        if (lane >= 0) {
            // Note, frequency and velocity are in place before the voice is reset and started, so
            // it begins with its own values.
            unit->m_notes[lane] = WORD(note);
            unit->SetLaneFreq(lane, LaneFrequency(note));
            unit->SetLaneVel(lane, LaneVelocity(velocity));
            unit->ResetVoice(lane);
            unit->NoteOn(lane);
            return;
        }
    }
    StartNewUnit(note, velocity);
}

void CInstNoteToGF::StartNewUnit(int note, int velocity)
{
    // Build records and the announcement guard compare units by this id, so each new unit takes a
    // fresh one.
    CDynCode* unit = new CDynCode(DynCodeIdCounter++);
    unit->m_notes[0] = WORD(note);
    // Registered before the announcement, so that an adopter that releases the unit on the
    // way tells this component, which then no longer touches it.
    m_registrations.Register(unit, this);
    // False means the unit was released during the announcement; the pointer must not be used
    // again.
    if (!Announce(unit))
        return;
    // Nothing downstream took the unit, so it is released here, before it enters any list.
    if (unit->m_bNotAdopted) {
        unit->Release();
        return;
    }
    // The lane rows exist only now that the downstream code has asked for the blocks.
    unit->SetLaneFreq(0, LaneFrequency(note));
    unit->SetLaneVel(0, LaneVelocity(velocity));
    // From here on, later notes can take the unit's free lanes.
    m_units.Add(unit);
    if (m_pSynth)
        m_pSynth->AddVoiceUnit(unit);
    unit->ResetVoice(0);
    unit->NoteOn(0);
}

bool CInstNoteToGF::Announce(CDynCode* unit)
{
    m_pAnnounced = unit;
    m_bAnnouncedReleased = false;
    // Set before the first link is called, so an announcement that loops back into BuildCodeRight
    // is ignored.
    m_lastAnnouncedId = unit->m_id;
    for (int output = kFreqOutput; output <= kVelOutput; ++output) {
        CInstOutput* out = GetOutput(output);
        // The links are walked one by one, not through the output's own call, so the walk can stop
        // as soon as the unit is released.
        for (int i = 0; out && i < out->GetLinkCount() && !m_bAnnouncedReleased; ++i)
            out->GetLink(i)->BuildCodeRight(unit);
    }
    m_pAnnounced = nullptr;
    return !m_bAnnouncedReleased;
}

void CInstNoteToGF::NoteOff(int note)
{
    // All units are searched, since a note may hold a lane in more than one.
    for (int i = 0; i < m_units.GetSize(); ++i) {
        CDynCode* unit = m_units.GetAt(i);
        short lane = unit->FindVoiceByNote(WORD(note));
        if (lane >= 0)
            unit->NoteOff(lane);
    }
}

void CInstNoteToGF::BuildCodeRight(CDynCode* unit, int)
{
    // Passes on each unit once: a repeat of the last id, arriving by a second path, stops here.
    if (!unit || unit->m_id == m_lastAnnouncedId)
        return;
    m_lastAnnouncedId = unit->m_id;
    if (CInstOutput* out = GetOutput(kFreqOutput))
        out->BuildCodeRight(unit);
    if (CInstOutput* out = GetOutput(kVelOutput))
        out->BuildCodeRight(unit);
}

void CInstNoteToGF::GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index)
{
    // For another index the caller's words keep their values.
    if (index != kFreqOutput && index != kVelOutput)
        return;
    // Each output has its own record, so a block is built at the first request for a unit and
    // later requests get the same closure.
    CBuildRecord& record = m_records[index];
    if (unit && !record.IsFor(unit->m_id))
        BuildBlock(unit, index);
    if (pCode)
        *pCode = record.m_closure.code;
    if (pData)
        *pData = record.m_closure.data;
}

void CInstNoteToGF::BuildBlock(CDynCode* unit, int output)
{
    CBuildRecord& record = m_records[output];
    BYTE* block = unit->CarveBlock(kBlockBytes);
    if (!block) {
        // The failure is recorded under the unit's id too, so later requests get zeros without
        // another attempt.
        record.Set(unit->m_id, 0, 0);
        return;
    }
    PutBlockWord(block, kStampOffset, kNoStamp);
    // The lanes read 0 until the unit is given a frequency or velocity.
    PutFloatRow(block, kLaneRowOffset, 0.0f);
    float* row = reinterpret_cast<float*>(block + kLaneRowOffset);
    if (output == kFreqOutput) {
        auto* input = new CLaneFreqInput;
        // The input object points into the block, so it must not be used once the block is gone;
        // no pointer to it is kept here.
        input->m_pRow = row;
        unit->AddFreqInput(input);
    } else {
        auto* input = new CLaneVelInput;
        input->m_pRow = row;
        unit->AddVelInput(input);
    }
    const CCodeClosure closure = MakeClosure(LaneRowRoutine(), block);
    record.Set(unit->m_id, closure.code, closure.data);
}

// This kind of request gets no answer: the caller's words are left untouched.
void CInstNoteToGF::GetPointers2Left(CDynCode*, DWORD*, DWORD*, int) {}

short CInstNoteToGF::GetSpeedLeft(UINT, int)
{
    return 0;
}

float CInstNoteToGF::GetValueLeft(CDynCode* unit, UINT, int index)
{
    // A component without a synth counts as running with SSE.
    const bool sse = !m_pSynth || m_pSynth->m_bUseSse;
    if (index == kFreqOutput) {
        if (sse || !unit)
            return kValueFrequency;
        return LaneFrequency(WORD(unit->m_valueNote));
    }
    if (index == kVelOutput && unit)
        return float(WORD(unit->m_valueVel)) * kLaneVelScale;
    // Reached for any other output, and for velocity when no unit is given.
    return 0.0f;
}

void CInstNoteToGF::ReleaseDynCode(CDynCode* unit)
{
    m_registrations.Forget(unit);
    DropFromList(unit);
    // The address is only compared; the flag makes Announce stop and tell its caller.
    if (unit == m_pAnnounced)
        m_bAnnouncedReleased = true;
    if (m_pSynth)
        m_pSynth->RemoveVoiceUnit(unit);
}

// Leaves the registration and the synth's list alone, unlike ReleaseDynCode.
void CInstNoteToGF::RemoveDynCode(CDynCode* unit) { DropFromList(unit); }

void CInstNoteToGF::DropFromList(const CDynCode* unit)
{
    // Walks backwards, so a removal does not shift entries still to be visited.
    for (int i = m_units.GetSize() - 1; i >= 0; --i)
        if (m_units.GetAt(i) == unit)
            m_units.RemoveAt(i);
}

void CInstNoteToGF::ReleaseResources()
{
    // Each release removes its unit from the list, so the walk goes over a copy.
    CArrayOf<CDynCode*> units;
    units.Copy(m_units);
    for (int i = 0; i < units.GetSize(); ++i)
        units.GetAt(i)->Release();
    m_units.RemoveAll();
    // Emptied so that no closure into a released unit's block can be handed out.
    m_records[kFreqOutput] = CBuildRecord();
    m_records[kVelOutput] = CBuildRecord();
}

void CInstNoteToGF::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstNoteToGF::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }
