// CInstAnchorDot: a pass-through point of a stream link: its output answers what its input
// answers, for the same unit and pass stamp, and every unit announced at its input travels
// on.
#pragma once
#include "engine/Inst.h"

class CInstAnchorDot : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstAnchorDot"; }

    static constexpr WORD kTypeId = 116;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    void BuildCodeRight(CDynCode* unit, int index) override;
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    short GetSpeedLeft(UINT stamp, int index) override;
    float GetValueLeft(CDynCode* unit, UINT stamp, int index) override;

    // Requests now travelling through the component: past kMaxPortNesting they run round a
    // cycle of pass-through components (from an archive) and answer "none".
    int m_nesting = 0;
    // Announcements now travelling through it: one that comes back to it is on a cycle, and
    // everything downstream already hears the first.
    int m_announcing = 0;
};
