// CInstGraphNorm: its input graph rescaled to the range 0 to 1, computed on a worker thread,
// which then fires output 0.
#pragma once
#include "components/GraphBuffer.h"
#include "components/GraphWorker.h"
#include "engine/Inst.h"

class CInstGraphNorm : public CInst {
public:
    using CInst::CInst;
    // Lets its worker go: a job that still runs leaves no result and fires nothing.
    ~CInstGraphNorm() override;
    const char* GetClassName() const override { return "CInstGraphNorm"; }

    static constexpr WORD kTypeId = 186;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // An event at any input starts the worker, unless it still runs.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    int GetNPointsLeft(UINT stamp, int index) override;

    // The worker's job: (point - min) / (max - min) over the input graph, with max and min
    // found from -10000 and 10000 (NaN points move neither). A graph of equal points gives
    // NaN points. (Without an input graph the worker ends before the job.)
    static GraphRef Compute(const GraphBuffer& input);

    GraphSlot m_graph;
    CGraphWorker m_worker{this, m_graph, &Compute};
};
