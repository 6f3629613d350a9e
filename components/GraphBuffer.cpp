#include "components/GraphBuffer.h"

#include <cstdint>
#include <new>
#include "engine/InstInput.h"
#include "engine/PassStamp.h"

std::atomic<int> LiveGraphCount{0};

namespace {
// The points of a graph of n, or null (then the graph has none): a size that is negative
// or that no allocation can hold gives none rather than an exception on the caller's thread.
float* AllocatePoints(int n)
{
    if (n <= 0 || size_t(n) > SIZE_MAX / sizeof(float))
        return nullptr;
    return new (std::nothrow) float[size_t(n)]();
}
}

GraphBuffer::GraphBuffer(int n) : GraphBuffer(AllocatePoints(n), n) {}

GraphBuffer::GraphBuffer(float* points, int n) : count(points ? UINT(n) : 0u), data(points)
{
    ++LiveGraphCount;
}

GraphBuffer::~GraphBuffer()
{
    delete[] data;
    --LiveGraphCount;
}

void GraphBuffer::AddRef()
{
    m_refs.fetch_add(1, std::memory_order_relaxed);
}

void GraphBuffer::Release()
{
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

GraphRef GraphRef::FromWord(int word)
{
    return GraphRef(reinterpret_cast<GraphBuffer*>(INT_PTR(word)));
}

GraphRef::GraphRef(const GraphRef& other) : m_pGraph(other.m_pGraph)
{
    if (m_pGraph)
        m_pGraph->AddRef();
}

GraphRef& GraphRef::operator=(GraphRef other) noexcept
{
    GraphBuffer* held = m_pGraph;
    m_pGraph = other.m_pGraph;
    other.m_pGraph = held;
    return *this;
}

GraphRef::~GraphRef()
{
    if (m_pGraph)
        m_pGraph->Release();
}

int GraphRef::ToWord() const
{
    if (!m_pGraph)
        return 0;
    m_pGraph->AddRef();
    return int(reinterpret_cast<INT_PTR>(m_pGraph));
}

GraphRef AskGraph(CInstInput* input)
{
    if (!input)
        return GraphRef();
    return GraphRef::FromWord(input->GetNPointsLeft(TakePassStamp()));
}

int GraphSlot::HandOut() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_graph.ToWord();
}

GraphRef GraphSlot::Get() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_graph;
}

void GraphSlot::Replace(GraphRef graph)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::swap(m_graph, graph);
    }
    // `graph` now holds the old one: it is let go outside the lock.
}
