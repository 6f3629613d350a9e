// CInstGraphStart: an empty graph of as many points as its integer input asks.
#pragma once
#include <mutex>
#include "components/GraphBuffer.h"
#include "engine/Inst.h"

class CInstGraphStart : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstGraphStart"; }

    static constexpr WORD kTypeId = 295;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // The graph of input 0's size, made anew (all 0.0) when there is none or its size differs.
    int GetNPointsLeft(UINT stamp, int index) override;
    // At input 0: a new graph of zeros of the size the input gives, then output 0 fires.
    void TriggerId(CInst* sender, UINT stamp, int index) override;

    GraphSlot m_graph;

private:
    // Input 0's integer asked with a fresh stamp; a negative size gives 0.
    int PullSize();
    // Asks may come from a drawing and a worker thread at once: one of them replaces.
    std::mutex m_replaceLock;
};
