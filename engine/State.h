// CState: a stored state of the root level: links between root components, grid positions
// of the first root components and values of the first preset controls. The State
// component keeps a list of them, read from its record.
#pragma once
#include <windows.h>
#include "platform/Object.h"

class CArchive;
class CSynth;

class CState : public CObject {
public:
    static constexpr int kMaxEntries = 100; // entries of each kind a snapshot holds

    CState() = default;
    ~CState() override = default;
    const char* GetClassName() const override { return "CState"; }

    // The snapshot record: i16 link count, 4 bytes per link (start id, end id, output index,
    // input index); i16 position count, x and y per position; i16 value count, an f32 per
    // value. A negative count means no entries. Entries beyond kMaxEntries are read past,
    // so the archive stays in step, and not kept; a count that the rest of the archive
    // cannot hold is an archive error.
    void LoadBin(CArchive& ar);
    void SaveBin(CArchive& ar) const;
    // Takes nothing: a snapshot holds only what its record gave it.
    void Capture(CSynth* synth);
    // Applies the snapshot to the synth's root level: every link of the level goes, the
    // stored links are built, the first root components take the stored positions and the
    // first preset controls the stored values. A stored link whose end component or
    // connector is missing shows a message and ends the application there. Takes no lock.
    void SetState(CSynth* synth);

    float m_values[kMaxEntries] = {};
    BYTE m_linkStart[kMaxEntries] = {};  // instance id of the component at the output end
    BYTE m_linkEnd[kMaxEntries] = {};    // instance id of the component at the input end
    BYTE m_linkOutput[kMaxEntries] = {}; // output index on the start component
    BYTE m_linkInput[kMaxEntries] = {};  // input index on the end component
    BYTE m_posX[kMaxEntries] = {};
    BYTE m_posY[kMaxEntries] = {};
    short m_linkCount = 0;
    short m_posCount = 0;
    short m_valueCount = 0;
};
