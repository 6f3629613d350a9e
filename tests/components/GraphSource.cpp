/*
 * Feeds chosen points and integers to graph components and reads back what they answer. A source
 * keeps its graph in a slot and hands it out as a word when a linked component asks; GraphOf turns
 * such a word into a reference and PointsOf copies the points out. The builder functions add
 * sources to the root level and link them to the component under test.
 */
#include "tests/components/GraphSource.h"

#include "components/InstGraphSection.h"

CGraphSource::CGraphSource(CSynth* synth, CInstModule* parent, CSymbol* symbol, int x, int y, int frontX,
                           int frontY)
    : CInst(synth, parent, symbol, x, y, frontX, frontY),
      m_gate(CreateEventA(nullptr, TRUE, TRUE, nullptr)),
      m_asked(CreateEventA(nullptr, FALSE, FALSE, nullptr))
{
}

CGraphSource::~CGraphSource()
{
    CloseHandle(m_gate);
    CloseHandle(m_asked);
}

void CGraphSource::SetPoints(const std::vector<float>& points)
{
    GraphRef graph = GraphRef::Make(int(points.size()));
    for (UINT i = 0; i < graph->count; ++i)
        graph->data[i] = points[i];
    m_graph.Replace(graph);
}

int CGraphSource::GetNPointsLeft(UINT, int)
{
    // Counting and signalling come before the wait, so a test woken by WaitForAsk knows that this
    // ask is held. The slot is read after the gate, so points replaced in the meantime are the
    // ones answered.
    ++m_asks;
    SetEvent(m_asked);
    WaitForSingleObject(m_gate, INFINITE);
    return m_graph.HandOut();
}

CGraphSource* AddGraphSource(SchematicBuilder& b)
{
    return b.Add<CGraphSource>(b.Root(), b.Record("GraphSource", {}, {"graphOutput"}));
}

std::vector<float> PointsOf(const GraphRef& graph)
{
    // A missing graph and one without points both give an empty vector; a test that must tell them
    // apart checks the reference.
    if (!graph)
        return {};
    std::vector<float> points;
    for (UINT i = 0; i < graph->count; ++i)
        points.push_back(graph->At(i));
    return points;
}

GraphRef GraphOf(CInst* component)
{
    return GraphRef::FromWord(component->GetNPointsLeft(0, 0));
}

std::vector<float> Ramp(int n, float first)
{
    std::vector<float> points;
    for (int i = 0; i < n; ++i)
        points.push_back(first + float(i));
    return points;
}

int EventsAt(const CRecordingInst* consumer)
{
    int n = 0;
    for (const std::string& call : consumer->m_calls)
        n += call.rfind("TriggerId(", 0) == 0;
    return n;
}

CRecordingInst* AddIntSource(SchematicBuilder& b, CInst* to, int input, int value)
{
    auto* source = b.Add<CRecordingInst>(b.Root(), b.Record("Int", {}, {"intOutput"}));
    source->m_intAnswer = value;
    b.Link(source, 0, to, input);
    return source;
}

SectionRig AddSection(SchematicBuilder& b, const std::vector<float>& points, int start, int length)
{
    SectionRig rig;
    rig.source = AddGraphSource(b);
    rig.source->SetPoints(points);
    rig.section = b.Add<CInstGraphSection>(
        b.Root(), b.Record("GraphSection", {"graphInput", "intInput", "intInput"}, {"graphOutput"}));
    b.Link(rig.source, 0, rig.section, 0);
    rig.start = AddIntSource(b, rig.section, 1, start);
    rig.length = AddIntSource(b, rig.section, 2, length);
    return rig;
}
