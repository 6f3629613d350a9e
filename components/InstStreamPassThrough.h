// CInstStreamPassThrough: the base of the components that pass a stream link's requests
// through unchanged: while the stream passes, the speed and closure of output 0 are those
// of input 0, and every unit announced travels on down output 0. Cycles of such components
// (from an archive) end: a request past kMaxPortNesting answers "none", and an
// announcement that comes back is dropped, since everything downstream heard the first.
#pragma once
#include "engine/Inst.h"

class CInstStreamPassThrough : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstStreamPassThrough"; }

    void BuildCodeRight(CDynCode* unit, int index) override;
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    short GetSpeedLeft(UINT stamp, int index) override;

    int m_nesting = 0;     // requests now travelling through the component
    int m_announcing = 0;  // announcements now travelling through it

protected:
    // Whether the stream passes now; it always does unless the class says otherwise.
    virtual bool IsOn() { return true; }
    // Input 0 while the stream passes and the request is not on a cycle; else null.
    CInstInput* PassingInput();
};
