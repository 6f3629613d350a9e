// CInst11: the value-holder base of value components that cache a computed value per pass
// stamp and pass an event on once per stamp.
#pragma once
#include "engine/Inst.h"

class CInst11 : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInst11"; }

    // Once per stamp: an event whose stamp equals the last one passed on is dropped;
    // otherwise output 0 fires with this component as sender and the same stamp.
    void TriggerId(CInst* sender, UINT stamp, int index) override;

    UINT m_requestStampA = 0xFFFFFFFFu; // stamps of the last requests served
    UINT m_requestStampB = 0xFFFFFFFFu;
    UINT m_lastEventStamp = 0;          // stamp of the last event passed on
    DWORD m_valueA = 0;                 // cached values, as the derived class reads them
    DWORD m_valueB = 0;
};
