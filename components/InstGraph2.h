// CInstGraph2: the stream graph: 256 ticks of lane 0 of its input stream for each new code
// unit, run on that unit's lane 0 with the tick stamps 0 to 255.
#pragma once
#include <atomic>
#include "components/GraphBuffer.h"
#include "engine/Inst.h"
#include "engine/codegen/Closure.h"

class CInstGraph2 : public CInst {
public:
    // Its graph starts as one period of a sine over 64 points.
    CInstGraph2(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    const char* GetClassName() const override { return "CInstGraph2"; }

    static constexpr WORD kTypeId = 231;
    static constexpr int kInitialPoints = 64;
    static constexpr int kPoints = 256;
    // Lane frequency units per hertz: 1 / 22050.
    static constexpr float kFreqScale = 4.5351473e-5f;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // A new unit: lane 0 is reset, started at the unit's graph frequency with velocity 1.0,
    // and the input's code runs for the stamps 0 to 255 into a new graph; then output 0
    // fires. The unit is neither adopted, registered with, nor passed on.
    void BuildCodeRight(CDynCode* unit, int index) override;
    // Requests for the stream pass through to the input.
    void GetPointersLeft(CDynCode* unit, DWORD* pCode, DWORD* pData, int index) override;
    short GetSpeedLeft(UINT stamp, int index) override;
    int GetNPointsLeft(UINT stamp, int index) override;

    CCodeClosure m_input;  // the input's closure for the last unit
    GraphSlot m_graph;

private:
    std::atomic<LONG> m_busy{0};  // set while the ticks of a unit run
};
