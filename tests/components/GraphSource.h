// A graph producer for the graph component tests: it answers the points the test gives it
// through a real GraphSlot and counts the asks. Its gate, when closed, holds every ask until
// the test opens it, so that a test can keep a worker busy at a known step.
#pragma once
#include <atomic>
#include <vector>
#include <windows.h>
#include "components/GraphBuffer.h"
#include "engine/Inst.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"

class CInstGraphSection;

class CGraphSource : public CInst {
public:
    CGraphSource(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX, int frontY);
    ~CGraphSource() override;
    const char* GetClassName() const override { return "CGraphSource"; }

    void SetPoints(const std::vector<float>& points);
    // Answers no graph.
    void Clear() { m_graph.Replace(GraphRef()); }
    int GetNPointsLeft(UINT stamp, int index) override;

    void CloseGate() { ResetEvent(m_gate); }
    void OpenGate() { SetEvent(m_gate); }
    // Waits until an ask has reached the gate.
    void WaitForAsk() { WaitForSingleObject(m_asked, INFINITE); }

    GraphSlot m_graph;
    std::atomic<int> m_asks{0};

private:
    HANDLE m_gate;   // manual reset, open at first
    HANDLE m_asked;  // set by each ask
};

// A source with a graph output in the builder's root level.
CGraphSource* AddGraphSource(SchematicBuilder& b);
// The points of a graph as a vector; empty for none.
std::vector<float> PointsOf(const GraphRef& graph);
// The graph that component's output 0 answers now.
GraphRef GraphOf(CInst* component);
// first, first + 1, ... : n points.
std::vector<float> Ramp(int n, float first);
// The events a recording consumer received.
int EventsAt(const CRecordingInst* consumer);

// A recording source of an integer at the component's input.
CRecordingInst* AddIntSource(SchematicBuilder& b, CInst* to, int input, int value);
// A graph source of the points -> a section, with integer sources at its start and length.
struct SectionRig {
    CGraphSource* source;
    CInstGraphSection* section;
    CRecordingInst* start;
    CRecordingInst* length;
};
SectionRig AddSection(SchematicBuilder& b, const std::vector<float>& points, int start, int length);
