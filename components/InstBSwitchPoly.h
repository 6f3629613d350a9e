// CInstBSwitchPoly: passes a poly stream on while its boolean input is true, and nothing
// otherwise. It decides when a unit's code is built: a later change of the boolean reaches
// only the units built after it.
#pragma once
#include "engine/Inst.h"

class CInstBSwitchPoly : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstBSwitchPoly"; }

    static constexpr WORD kTypeId = 130;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // True: as the anchor, through input 0; false: no stream, no announcement.
    void BuildCodeRight(CDynCode* unit, int index) override;
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    short GetSpeedLeft(UINT stamp, int index) override;

    // Requests now travelling through the component; a cycle answers "none" past
    // kMaxPortNesting.
    int m_nesting = 0;
    // Announcements now travelling through it; one that comes back to it is on a cycle.
    int m_announcing = 0;

private:
    // The boolean of input 1; false without a link.
    bool IsOn();
};
