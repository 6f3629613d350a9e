// CInstGraphSection: a stretch of its input graph, from a start index for a length; points
// past the input's end are 0.0.
#pragma once
#include <atomic>
#include "components/GraphBuffer.h"
#include "engine/Inst.h"

class CInstGraphSection : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstGraphSection"; }

    static constexpr WORD kTypeId = 255;
    static constexpr int kGraphInput = 0;
    static constexpr int kStartInput = 1;
    static constexpr int kLengthInput = 2;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    int GetNPointsLeft(UINT stamp, int index) override;
    // Input 0: fills. Input 1: a new start (not negative, not the current one), then fills.
    // Input 2: a new length (above 0, not the current one), a new graph, then fills.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    // Start and length from the inputs (negative values give 0) and a new graph of that
    // length, of zeros; nothing is filled or fired.
    void InitValues() override;

    // Events may arrive on a worker thread and on the GUI thread at once.
    std::atomic<int> m_start{0};
    std::atomic<int> m_length{32};
    GraphSlot m_graph;

private:
    int PullInt(int input);
    // A fresh graph of the input graph's points from the start on, held by reference, becomes
    // the section's (readers of the previous one keep it whole); output 0 fires, with or
    // without an input.
    void Fill();
};
