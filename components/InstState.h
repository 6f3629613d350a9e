// CInstState: keeps a list of snapshots of the root level, which travel in its record, and
// applies one whenever its integer input selects another.
#pragma once
#include "engine/Inst.h"

class CState;

class CInstState : public CInst {
public:
    using CInst::CInst;
    // Deletes every snapshot of its list.
    ~CInstState() override;
    const char* GetClassName() const override { return "CInstState"; }

    static constexpr WORD kTypeId = 149;
    // At most this many snapshots are written: the record's count is a signed 16-bit number.
    static constexpr int kMaxWrittenStates = 32767;

    // The input's int, cut to 16 bits, selects a snapshot. When it changes, the snapshot
    // being left is made sure to exist (an empty one where there is none) and the selected
    // one, if there is one, is applied to the root level under the engine lock. A negative
    // index is ignored; the list never grows beyond kMaxWrittenStates entries.
    void TriggerId(CInst* sender, UINT stamp, int index) override;

    // The generic record, then i16 n, n snapshot records and the i16 current index. A count
    // of 0 or less means none; a count that the rest of the archive cannot hold is an
    // archive error before any snapshot is made. An empty entry of the list is written as
    // an empty snapshot.
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    CArrayOf<CState*> m_states; // entry i is snapshot i, or null for none; owned
    short m_currentIndex = 0;   // the snapshot selected last

private:
    void DeleteStates();
    void KeepSnapshotAt(short index);
};
