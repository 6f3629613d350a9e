#include "components/GraphBuffer.h"

#include <algorithm>
#include <climits>
#include <new>
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "platform/Sync.h"

std::atomic<int> LiveGraphCount{0};

namespace {
// From this many points on, a graph's storage comes from the system's zeroed pages, which
// cost the same at any size, where zeroing it would take time that grows with its length.
constexpr UINT kPagedPoints = 16384;
// More points than this no 32-bit process holds in one piece: a graph asked for with more has
// none, also where it would hold none of them itself (a section, a graph of zeros).
constexpr UINT kMaxPoints = 1u << 28;

bool IsPaged(int n) { return n >= int(kPagedPoints); }

// The points of a graph of n, all 0.0, or null (then the graph has none): a size that is
// negative or that no allocation can hold gives none rather than an exception on the
// caller's thread.
float* AllocatePoints(int n)
{
    if (n <= 0 || UINT(n) > kMaxPoints)
        return nullptr;
    if (IsPaged(n))
        return static_cast<float*>(VirtualAlloc(nullptr, size_t(n) * sizeof(float), MEM_RESERVE | MEM_COMMIT,
                                                PAGE_READWRITE));
    return new (std::nothrow) float[size_t(n)]();
}
}

void GraphBuffer::Delete(void* graph, UINT_PTR) { delete static_cast<GraphBuffer*>(graph); }

GraphBuffer::GraphBuffer(int n) : GraphBuffer(AllocatePoints(n), n) {}

GraphBuffer::GraphBuffer(float* points, int n)
    : count(points ? UINT(n) : 0u), stored(count), data(points), m_pOwner(nullptr), m_bPaged(points && IsPaged(n))
{
    ++LiveGraphCount;
}

GraphBuffer::GraphBuffer(UINT n, float* points, UINT held, GraphBuffer* owner)
    : count(n), stored(held), data(points), m_pOwner(owner), m_bPaged(false)
{
    ++LiveGraphCount;
}

GraphBuffer::~GraphBuffer()
{
    if (m_pOwner)
        m_pOwner->Release();
    else if (m_bPaged)
        VirtualFree(data, 0, MEM_RELEASE);
    else
        delete[] data;
    --LiveGraphCount;
}

void GraphBuffer::AddRef()
{
    m_refs.fetch_add(1, std::memory_order_relaxed);
}

void GraphBuffer::Release()
{
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Not while the calling thread holds the engine lock: giving large storage back is the
    // system's work, which grows with it, and even a small block's goes through the heap's
    // lock, which another thread may hold for as long as it gives back a large block.
    RunOutsideHeldLock(&GraphBuffer::Delete, this);
}

GraphRef GraphRef::Zeros(int n)
{
    if (n < 0)
        return GraphRef();
    return GraphRef(new GraphBuffer(UINT(n) > kMaxPoints ? 0u : UINT(n), nullptr, 0, nullptr));
}

GraphRef GraphRef::Section(const GraphRef& of, UINT start, UINT length)
{
    if (!of || length > kMaxPoints)
        return Zeros(int(std::min<UINT>(length, INT_MAX)));
    // A section of a section keeps the graph that holds the points.
    GraphBuffer* owner = of->m_pOwner ? of->m_pOwner : of.get();
    const UINT held = start < of->stored ? std::min(length, of->stored - start) : 0;
    owner->AddRef();
    return GraphRef(new GraphBuffer(length, held ? of->data + start : nullptr, held, owner));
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
