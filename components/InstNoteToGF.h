// CInstNoteToGF: the note-to-voice component. It turns note-on and note-off messages into
// voices, one lane of a four-voice code unit each: it finds or creates the unit and the
// lane for a note, announces a new unit downstream, and writes the note's frequency and
// velocity into the lane rows that its "Freq" and "Vel" outputs hand to the stream code.
#pragma once
#include "components/StreamBlockLayouts.h"
#include "components/UnitRegistrations.h"
#include "engine/Inst.h"
#include "engine/codegen/CodeContract.h"

class CInstNoteToGF : public CInst {
public:
    static constexpr WORD kTypeId = 41;
    static constexpr int kFreqOutput = 0;
    static constexpr int kVelOutput = 1;
    // Output data block: the lane row (StreamBlockLayouts.h).
    static constexpr int kBlockBytes = kLaneRowBlockBytes;
    static constexpr int kLaneRowOffset = kLaneRowValue;

    using CInst::CInst;
    // Leaves the units it still holds; the synth releases them.
    ~CInstNoteToGF() override;
    const char* GetClassName() const override { return "CInstNoteToGF"; }

    void MidiEvent(int status, int channel, int data1, int data2, int w1, int w2, int w3, int w4,
                   int index) override;
    void BuildCodeRight(CDynCode* unit, int index) override;
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    void GetPointers2Left(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    short GetSpeedLeft(UINT stamp, int index) override;
    float GetValueLeft(CDynCode* unit, UINT stamp, int index) override;
    void ReleaseDynCode(CDynCode* unit) override;
    // Takes the unit off the unit list only: it stays registered and in the synth's list.
    void RemoveDynCode(CDynCode* unit) override;
    void ReleaseResources() override;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    void NoteOn(int note, int velocity);
    void NoteOff(int note);

    // The units it created and that were adopted, oldest first; not owned.
    CArrayOf<CDynCode*> m_units;
    DWORD m_lastAnnouncedId = kNoUnit;
    CBuildRecord m_records[2];  // "Freq", "Vel"

private:
    void StartNewUnit(int note, int velocity);
    // Removes every occurrence of the unit from the unit list.
    void DropFromList(const CDynCode* unit);
    // Sends the unit down both outputs link by link; false when it was released on the way.
    bool Announce(CDynCode* unit);
    void BuildBlock(CDynCode* unit, int output);

    CUnitRegistrations m_registrations;
    CDynCode* m_pAnnounced = nullptr;     // the new unit while it is being announced
    bool m_bAnnouncedReleased = false;    // it was released during its announcement
};
