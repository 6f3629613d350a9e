// GraphBuffer: a graph, the row of float points that a graph component makes so that others
// can analyse or draw it (a stream over 256 ticks, a captured stretch of audio, a spectrum).
//
// How a graph travels and who may read it:
// - A producer keeps its current graph in a GraphSlot and answers GetNPointsLeft with
//   slot.HandOut(): one new reference to the graph, as the request's 32-bit word (0: none).
// - The asker owns that reference. It takes it with AskGraph (or GraphRef::FromWord) and
//   reads the points for as long as it holds the GraphRef; the reference goes when the
//   GraphRef does.
// - A producer that replaces its graph (on a worker, the audio or the GUI thread) never
//   frees it under a reader: the old graph goes when the last reference goes. So a graph
//   can be drawn on the GUI thread while another thread replaces it, with no lock held.
// - `count`, `stored` and `data` never change for the life of a graph. The points of a graph
//   that its maker fills as it goes (the real-time capture writes one per tick) may change
//   while they are read; no reader ever sees freed or resized storage.
// - A graph need not hold all its points: point i is data[i] below `stored` and 0.0 from
//   there to `count` (At reads either). A section is a graph of that kind over the points of
//   the graph it was cut from, which it keeps by reference, and a graph of zeros holds none:
//   neither takes time that grows with its length, wherever it is made. A graph let go with
//   the engine lock held is freed once the lock is let go.
#pragma once
#include <atomic>
#include <mutex>
#include <windows.h>
#include "platform/Object.h"

class CInstInput;
class GraphRef;

// Graphs alive in the process, so that tests can see that every graph made was freed.
extern std::atomic<int> LiveGraphCount;

class GraphBuffer : public CObject {
public:
    // A graph of n points, all 0.0 and held in storage of its own, by one reference (the
    // caller's). A negative n, or one whose points cannot be had (more than 2^28 of them, or
    // no memory for them), gives a graph of no points.
    explicit GraphBuffer(int n);
    GraphBuffer(const GraphBuffer&) = delete;
    GraphBuffer& operator=(const GraphBuffer&) = delete;
    const char* GetClassName() const override { return "GraphBuffer"; }

    void AddRef();
    // Frees the graph when the last reference goes (with the engine lock held: once the
    // calling thread lets go of it).
    void Release();

    // Point i, 0 <= i < count.
    float At(UINT i) const { return i < stored ? data[i] : 0.0f; }

    const UINT count;   // number of points
    const UINT stored;  // points held in data; those from here to count are 0.0
    float* const data;  // the held points, index 0 to stored - 1; null when stored is 0

private:
    friend class GraphRef;
    GraphBuffer(float* points, int n);
    // n points of which `held` lie at `points`, inside the storage of `owner` (whose
    // reference this graph takes over); with no owner, none are held.
    GraphBuffer(UINT n, float* points, UINT held, GraphBuffer* owner);
    ~GraphBuffer() override;
    static void Delete(void* graph, UINT_PTR);
    std::atomic<LONG> m_refs{1};
    GraphBuffer* const m_pOwner;  // whose storage data lies in; null: its own (or none)
    const bool m_bPaged;          // its own storage came from VirtualAlloc
};

// One counted reference to a graph, or none.
class GraphRef {
public:
    GraphRef() = default;
    // Takes over the reference the caller holds (a new graph comes with one).
    explicit GraphRef(GraphBuffer* graph) : m_pGraph(graph) {}
    // A new graph of n points held in storage of its own, all 0.0 (see GraphBuffer).
    static GraphRef Make(int n) { return GraphRef(new GraphBuffer(n)); }
    // A graph of n points, all 0.0, that holds none of them; none below 0 points, and one of
    // no points above 2^28.
    static GraphRef Zeros(int n);
    // `length` points of the graph from `start` on, by reference to its points; those past
    // its end are 0.0. Above 2^28 points, a graph of none.
    static GraphRef Section(const GraphRef& of, UINT start, UINT length);
    // Takes over the reference that a GetNPointsLeft word carries.
    static GraphRef FromWord(int word);

    GraphRef(const GraphRef& other);
    GraphRef(GraphRef&& other) noexcept : m_pGraph(other.m_pGraph) { other.m_pGraph = nullptr; }
    GraphRef& operator=(GraphRef other) noexcept;
    ~GraphRef();

    GraphBuffer* get() const { return m_pGraph; }
    GraphBuffer* operator->() const { return m_pGraph; }
    explicit operator bool() const { return m_pGraph != nullptr; }
    // One new reference handed out as a GetNPointsLeft word; 0 when this holds none.
    int ToWord() const;

private:
    GraphBuffer* m_pGraph = nullptr;
};

// The graph at an input, asked with a fresh stamp: from the input's first link, none when
// the input is missing or has no link.
GraphRef AskGraph(CInstInput* input);

// A producer's current graph. Any thread may hand it out while one thread at a time (the
// owner's rule) replaces it.
class GraphSlot {
public:
    // GetNPointsLeft's answer: a new reference to the current graph, 0 when there is none.
    int HandOut() const;
    // A reference to the current graph.
    GraphRef Get() const;
    // The current graph for the owner itself, which alone replaces it: valid until the
    // owner's next Replace.
    GraphBuffer* Current() const { return m_graph.get(); }
    // The new graph becomes current; the old one goes when its last reader lets go.
    void Replace(GraphRef graph);

private:
    mutable std::mutex m_lock;
    GraphRef m_graph;
};
