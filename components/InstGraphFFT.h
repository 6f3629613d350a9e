// CInstGraphFFT: the normalised magnitude spectrum of its input graph, computed on a worker thread.
#pragma once
#include "engine/Inst.h"

class CInstGraphFFT : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "CInstGraphFFT"; }

    static constexpr WORD kTypeId = 185;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;
};
