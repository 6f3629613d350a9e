// CInstTickTemplate: the stream side that the components with a fixed tick routine and one
// data block per code unit share: the unit travels down output 0 once, the block is built
// on the first request for a unit and its closure answered after that. A class says how
// its block is carved and filled.
#pragma once
#include <windows.h>
#include "engine/Inst.h"
#include "engine/codegen/CodeContract.h"

class CInstTickTemplate : public CInst {
public:
    using CInst::CInst;

    // A unit travels down output 0 once, whatever input it arrives at.
    void BuildCodeRight(CDynCode* unit, int index) override;
    // Builds the block on the first request for a unit, then answers its closure.
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;

    CBuildRecord m_build;
    CAnnounceRecord m_announce;

protected:
    // Carves the block for the unit and fills it; StartBlock records the closure.
    virtual void Build(CDynCode* unit) = 0;
    // Carves n bytes and records {routine, block} before any input is asked, so that a path
    // back into the component while it builds finds the closure. A block that would pass
    // the end of the unit's data area is refused: null, and the closure {0, 0}.
    // Without sizeWarning the fill level grows without the unit's 18000-byte warning.
    BYTE* StartBlock(CDynCode* unit, int n, void (*routine)(), bool sizeWarning = true);
    // The closure input `index` hands out for the unit; {0, 0} without a link.
    CCodeClosure InputClosure(CDynCode* unit, int index);
    // The speed of input `index` with a fresh pass stamp; -1 without the input.
    short InputSpeed(int index);
};
