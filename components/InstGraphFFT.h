// CInstGraphFFT: the normalised magnitude spectrum of its input graph, computed on a worker
// thread, which then fires output 0.
#pragma once
#include "components/GraphBuffer.h"
#include "components/GraphWorker.h"
#include "engine/Inst.h"

class CInstGraphFFT : public CInst {
public:
    using CInst::CInst;
    // Lets its worker go: a job that still runs leaves no result and fires nothing.
    ~CInstGraphFFT() override;
    const char* GetClassName() const override { return "CInstGraphFFT"; }

    static constexpr WORD kTypeId = 185;
    static constexpr UINT kMaxPoints = 4096;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // An event at any input starts the worker, unless it still runs.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    int GetNPointsLeft(UINT stamp, int index) override;

    // The points a spectrum of an input of that many points takes: the largest power of two
    // not above it, at most 4096; 0 for none.
    static UINT PointsFor(UINT count);
    // The worker's job: the spectrum of the first PointsFor(count) input points; none
    // for a graph without points. (Without an input graph the worker ends before the job.)
    static GraphRef Compute(const GraphBuffer& input);

    GraphSlot m_graph;
    CGraphWorker m_worker{this, m_graph, &Compute};
};
