// CInstEynBase: the base of the Dyn components, the members of a group of four-lane stream
// operations that its exit compiles into one routine. It holds each member's pass guards,
// its place in the group's data block and its compile flags.
#pragma once
#include "engine/Inst.h"

class CInstEynBase : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstEynBase"; }

    // Every member writes the generic record with its own type id, and appends its own
    // instructions in the code pass.
    void LoadBin(CArchive& ar) override = 0;
    void SaveBin(CArchive& ar) override = 0;
    void GetDynCodeLeft(CDynCode* unit, BYTE* buffer, int* pPosition, int index) override = 0;

    UINT m_dataStartStamp = 0xFFFFFFFFu;     // stamp of the last data-start pass seen
    int m_dataStart = 0;                     // offset of the current unit's group block in its data area
    DWORD m_forwardedUnitId = 0xFFFFFFFFu;   // last unit passed on downstream
    UINT m_speedStamp = 0xFFFFFFFFu;         // stamp of the last speed request answered
    DWORD m_builtUnitId = 0xFFFFFFFFu;       // the group exits' per-unit guard
    UINT m_slotStamp = 0xFFFFFFFFu;          // stamp of the last slot pass seen
    DWORD m_initialisedUnitId = 0xFFFFFFFFu; // last unit whose data this member initialised
    int m_resultSlot = 0;                    // offset of the member's output slot in the group block
    bool m_bCompiled = false;
    bool m_bEndEmitted = false;
    bool m_bEnd2Emitted = false;
};
