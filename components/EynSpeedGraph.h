// CEynSpeedGraph: the speeds of a group's members within one build. A pass asks its
// inputs' speeds with a fresh stamp, and the walk of the speed rules from there answers 2
// at a member it reaches a second time: what a member answers depends on the members the
// walk reached before it. The graph holds the members that the build's requests can reach
// (through module ports as well), and gives for each the answer of that walk from it,
// worked out once per build.
//
// Each answer is the walk of the rules, step by step, over the graph; but a member that
// the walk reaches for the first time is answered from its own answer when no member
// upstream of it was reached yet. That holds when none of its exposed members (those
// upstream of it that a member outside its upstream also reads) has been reached: the
// walk can enter its upstream only through it or through them. Such an answer marks the
// member and its exposed members reached, which is all of its upstream that the rest of
// the walk can meet. A member on a loop is always walked. So a layout costs a few steps a
// member, however much of the group lies upstream of each.
#pragma once
#include <windows.h>
#include <vector>
#include "components/InstEynBase.h"

class CInstInput;

class CEynSpeedGraph {
public:
    // The graph of the build, made at its first request; null when the group holds a
    // producer that the graph does not stand for (the requests then walk in full).
    static const CEynSpeedGraph* OfBuild(CEynBuildThread& build);

    // The member behind the input as the passes reach it, through module outputs and input
    // ports; null for an unlinked input or a missing connector. False when the way cannot
    // be followed (a port without its index, or ports round a cycle that no member ends).
    static bool ProducerOf(CInstInput* in, CInstEynBase** pMember);

    // The member's node, or -1 when the graph does not hold it.
    int NodeOf(const CInstEynBase* member) const;
    // What the walk of the rules answers from the node with a fresh stamp.
    short Speed(int node) const { return m_nodes[size_t(node)].speed; }

private:
    // A producer an input reads: a node, or a member or input that answers `value` to
    // every request.
    struct Edge {
        int node;
        short value;
    };
    struct Node {
        CInstEynBase* member;
        int firstEdge = 0;    // the inputs the rule asks, in index order
        int edges = 0;
        int firstConsumer = 0;  // the nodes that read this one, each once
        int consumers = 0;
        int scc = -1;         // its strongly connected part
        DWORD mark = 0;       // the walk that reached it last
        short speed = -1;
    };
    struct Part {
        int first = 0;           // in m_order
        int size = 0;
        bool loop = false;       // more than one node, or a node that reads itself
        bool exposedKnown = true;  // false: too many exposed members to keep
        int firstExposed = 0;    // in m_exposed
        int exposed = 0;
    };

    bool Make(CEynBuildThread& build);
    // The producer behind the input as an edge, its member added as a node.
    bool Resolve(CInstInput* in, Edge* edge);
    Edge AddMember(CInstEynBase* member);
    void LinkConsumers();
    void FindParts();
    void FindExposed(int part);
    // The walk of the rules from the node with a fresh mark.
    short Walk(int root);
    // True when the node may be answered from its own answer in walk `mark`.
    bool AnswersAlone(const Node& node, DWORD mark) const;
    void MarkReached(int node, DWORD mark);

    DWORD m_id = 0;
    DWORD m_lastMark = 0;
    std::vector<Node> m_nodes;
    std::vector<Edge> m_edges;
    std::vector<int> m_consumers;
    std::vector<Part> m_parts;   // upstream parts first
    std::vector<int> m_order;    // the nodes, part by part
    std::vector<int> m_exposed;
    // Scratch: the candidates of a part's exposed members, and a walk's steps.
    struct Step {
        int node;
        int next;
        CEynSpeedFold fold;
    };
    DWORD m_lastSet = 0;
    std::vector<DWORD> m_inSet;
    std::vector<int> m_candidates;
    std::vector<Step> m_steps;
};
