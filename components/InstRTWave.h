// CInstRTWave: real-time wave capture: when a new code unit reaches it, records lane 0 of
// its input stream in that unit over the next N sample ticks of the render loop into a
// graph, then fires its graph output.
//
// Threads: the unit arrives on the note's thread, capture steps run in the render loop and
// a new N may come from any thread. Each of them, and the unit's release, works under the
// engine lock, so the write index, N and the graph being written always agree.
#pragma once
#include "components/GraphBuffer.h"
#include "components/UnitRegistrations.h"
#include "engine/Inst.h"
#include "engine/codegen/Closure.h"
#include "engine/codegen/CodeContract.h"

class CInstRTWave : public CInst {
public:
    CInstRTWave(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    // Leaves the synth's per-sample list (every entry of it goes) and every unit it
    // registered with, so that no unit tells it of a release afterwards.
    ~CInstRTWave() override;
    const char* GetClassName() const override { return "CInstRTWave"; }

    static constexpr WORD kTypeId = 189;
    static constexpr int kDefaultPoints = 256;
    static constexpr int kMaxEventPoints = 10000;  // the bound of a new N by event
    static constexpr int kStreamInput = 0;
    static constexpr int kPointsInput = 1;
    void LoadBin(CArchive& ar) override;
    void SaveBin(CArchive& ar) override;

    // A unit with a new id: its input closure becomes the capture pair, the component
    // registers with the unit and joins the synth's per-sample list (once more each time).
    void BuildCodeRight(CDynCode* unit, int index) override;
    // A unit it registered with goes: the capture stops; the last unit id and the list
    // entries stay.
    void ReleaseDynCode(CDynCode* unit) override;
    // One capture step: lane 0 of the capture pair's tick with the render loop's stamp
    // becomes the next point; after N points the component leaves the per-sample list and
    // fires output 0.
    void CaptureSample(UINT sampleStamp) override;
    // Input 1: a new N, at most 10000; 0 or less, or the present N, changes nothing.
    void TriggerId(CInst* sender, UINT stamp, int index) override;
    int GetNPointsLeft(UINT stamp, int index) override;
    // N from input 1, without the bound of the event.
    void InitValues() override;

    DWORD m_lastUnitId = kNoUnit;
    GraphSlot m_graph;
    int m_writeIndex = 0;
    CCodeClosure m_capture;  // code 0: no capture
    int m_points = kDefaultPoints;

private:
    int PullPoints();
    // N and a new graph of N points. A capture under way goes on into the new graph from
    // its write index, or from 0 when that lies at or past the new end.
    void SetPoints(int n);

    CUnitRegistrations m_registrations;
};
