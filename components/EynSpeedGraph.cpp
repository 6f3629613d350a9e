/*
 * Works out, once per build, the speeds that a walk of the speed rules gives for the members found
 * upstream of the build's exit. Make follows the links from the exit to collect nodes, lists who
 * reads whom, groups the nodes into strongly connected parts and then walks each node, upstream
 * parts first. That order matters, because a walk may take the finished answer of an upstream node
 * in place of descending into it. Graph ids, set numbers and walk marks are stamps that save
 * clearing state between steps.
 */
#include "components/EynSpeedGraph.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include "engine/InstAllIn.h"
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"

namespace {
// Module boundaries crossed between two members; past it the ports run round a cycle that
// no member ends, and the requests walk in full.
constexpr int kMaxHops = 256;
// A part with more exposed members than this is always walked, as are the parts that read it.
constexpr int kMaxExposed = 48;

std::atomic<DWORD> GraphIds{0};

DWORD NewGraphId()
{
    // 0 is the id of a graph not made yet (m_id's default), so the count steps over it when it
    // wraps.
    DWORD id = ++GraphIds;
    while (id == 0)
        id = ++GraphIds;
    return id;
}
}

const CEynSpeedGraph* CEynSpeedGraph::OfBuild(CEynBuildThread& build)
{
    // The flag is set before the attempt, so a graph that cannot be made is tried once and later
    // requests get null straight away.
    if (!build.graphMade) {
        build.graphMade = true;
        std::unique_ptr<CEynSpeedGraph> graph(new CEynSpeedGraph);
        if (graph->Make(build))
            build.graph = std::move(graph);
    }
    return build.graph.get();
}

int CEynSpeedGraph::NodeOf(const CInstEynBase* member) const
{
    return member->m_speedGraph == m_id ? member->m_speedNode : -1;
}

bool CEynSpeedGraph::Make(CEynBuildThread& build)
{
    m_id = NewGraphId();
    if (!build.exit)
        return false;
    Edge edge;
    if (!Resolve(const_cast<CInstEynBase*>(build.exit)->GetInput(0), &edge))
        return false;
    // Nodes are added while their consumers' inputs are resolved: index, not reference.
    for (size_t k = 0; k < m_nodes.size(); ++k) {
        CInstEynBase* member = m_nodes[k].member;
        const CEynSpeedRule rule = member->SpeedRule();
        // Resolve adds nodes but no edges, so the edges pushed from here on lie side by side and a
        // first index with a count describes them.
        const int first = int(m_edges.size());
        for (int i = 0; i < rule.inputs; ++i) {
            if (!Resolve(member->GetInput(i), &edge))
                return false;
            m_edges.push_back(edge);
        }
        m_nodes[k].firstEdge = first;
        m_nodes[k].edges = rule.inputs;
    }
    LinkConsumers();
    FindParts();
    m_inSet.assign(m_nodes.size(), 0);
    for (size_t p = 0; p < m_parts.size(); ++p) {
        // Both calls need the upstream parts done: FindExposed reads their exposed lists, Walk
        // their speeds. Inside a loop part, a speed not yet computed is not read, as AnswersAlone
        // refuses loops.
        FindExposed(int(p));
        const Part& part = m_parts[p];
        for (int k = 0; k < part.size; ++k) {
            const int node = m_order[size_t(part.first + k)];
            m_nodes[size_t(node)].speed = Walk(node);
        }
    }
    return true;
}

bool CEynSpeedGraph::ProducerOf(CInstInput* in, CInstEynBase** pMember)
{
    for (int hop = 0; hop < kMaxHops; ++hop) {
        // Follows the first link alone. A module output leads inwards to the inner input for its
        // index, a port outwards to the module input of its own index. A missing link, output or
        // owner ends the way with a null member, which counts as success.
        CLink* link = in && in->GetLinkCount() > 0 ? in->GetLink(0) : nullptr;
        CInstOutput* out = link ? link->m_pInstOutput : nullptr;
        CInst* owner = out ? out->m_pOwner : nullptr;
        if (!owner) {
            *pMember = nullptr;
            return true;
        }
        if (auto* member = dynamic_cast<CInstEynBase*>(owner)) {
            *pMember = member;
            return true;
        }
        if (auto* module = dynamic_cast<CInstModule*>(owner)) {
            in = module->InnerInputFor(out->m_index);
            continue;
        }
        // A port without its index shows a message at every request: walked in full.
        auto* port = dynamic_cast<CInstAllIn*>(owner);
        if (!port || port->m_inIndex < 0)
            return false;
        in = port->m_pModule ? port->m_pModule->m_inputs.GetAt(port->m_inIndex) : nullptr;
    }
    return false;
}

bool CEynSpeedGraph::Resolve(CInstInput* in, Edge* edge)
{
    CInstEynBase* member;
    if (!ProducerOf(in, &member))
        return false;
    *edge = member ? AddMember(member) : Edge{-1, -1};
    return true;
}

// A member that answers the same to every stamp is no node.
CEynSpeedGraph::Edge CEynSpeedGraph::AddMember(CInstEynBase* member)
{
    if (member->m_speedGraph == m_id)
        return Edge{member->m_speedNode, 0};
    const CEynSpeedRule rule = member->SpeedRule();
    // These two kinds get no node: their constant answer, -1 or 2, travels in the edge, where Walk
    // reads it without descending. An unlinked input gets the same edge as None.
    if (rule.kind == EynSpeedKind::None)
        return Edge{-1, -1};
    if (rule.kind == EynSpeedKind::PerSample)
        return Edge{-1, 2};
    member->m_speedGraph = m_id;
    member->m_speedNode = int(m_nodes.size());
    Node node;
    node.member = member;
        m_nodes.push_back(node);
    return Edge{member->m_speedNode, 0};
}

// Builds the reader lists in one flat array: count the readers, turn the counts into start
// positions, then fill. With counts 2, 0 and 1 the lists start at 0, 2 and 2, and the array holds
// 3 entries.
void CEynSpeedGraph::LinkConsumers()
{
    const size_t n = m_nodes.size();
    std::vector<int> last(n, -1);
    for (size_t k = 0; k < n; ++k)
        for (int e = 0; e < m_nodes[k].edges; ++e) {
            const int input = m_edges[size_t(m_nodes[k].firstEdge + e)].node;
            // last holds the latest reader counted for an input, so a node that reads the same
            // input twice enters its list once.
            if (input >= 0 && last[size_t(input)] != int(k)) {
                last[size_t(input)] = int(k);
                ++m_nodes[size_t(input)].consumers;
            }
        }
    int at = 0;
    for (Node& node : m_nodes) {
        node.firstConsumer = at;
        at += node.consumers;
        node.consumers = 0;
    }
    m_consumers.assign(size_t(at), -1);
    std::fill(last.begin(), last.end(), -1);
    for (size_t k = 0; k < n; ++k)
        for (int e = 0; e < m_nodes[k].edges; ++e) {
            const int input = m_edges[size_t(m_nodes[k].firstEdge + e)].node;
            if (input >= 0 && last[size_t(input)] != int(k)) {
                last[size_t(input)] = int(k);
                Node& in = m_nodes[size_t(input)];
                m_consumers[size_t(in.firstConsumer + in.consumers++)] = int(k);
            }
        }
}

// The strongly connected parts, each after every part it reads (Tarjan's order).
void CEynSpeedGraph::FindParts()
{
    const size_t n = m_nodes.size();
    std::vector<int> index(n, -1), low(n, 0);
    std::vector<char> onStack(n, 0);
    std::vector<int> stack;
    struct Call {
        int node;
        int next;
    };
    // The recursion is kept here, so a long chain of members does not use up the thread's stack.
    std::vector<Call> calls;
    int counter = 0;
    auto enter = [&](int v) {
        index[size_t(v)] = low[size_t(v)] = counter++;
        stack.push_back(v);
        onStack[size_t(v)] = 1;
        calls.push_back(Call{v, 0});
    };
    for (size_t s = 0; s < n; ++s) {
        if (index[s] >= 0)
            continue;
        enter(int(s));
        while (!calls.empty()) {
            const int v = calls.back().node;
            const Node& node = m_nodes[size_t(v)];
            if (calls.back().next < node.edges) {
                const int w = m_edges[size_t(node.firstEdge + calls.back().next++)].node;
                if (w < 0)
                    continue;
                if (index[size_t(w)] < 0)
                    enter(w);
                else if (onStack[size_t(w)])
                    low[size_t(v)] = std::min(low[size_t(v)], index[size_t(w)]);
                continue;
            }
            calls.pop_back();
            // What a finished input can reach back to is passed on to its reader. For nodes 0 and
            // 1 that read each other, low[1] falls to 0, so node 1 closes no part; node 0 then
            // does, and pops 1 and 0 as one part of two.
            if (!calls.empty())
                low[size_t(calls.back().node)] = std::min(low[size_t(calls.back().node)], low[size_t(v)]);
            if (low[size_t(v)] != index[size_t(v)])
                continue;
            Part part;
            part.first = int(m_order.size());
            int w;
            do {
                w = stack.back();
                stack.pop_back();
                onStack[size_t(w)] = 0;
                m_nodes[size_t(w)].scc = int(m_parts.size());
                m_order.push_back(w);
            } while (w != v);
            part.size = int(m_order.size()) - part.first;
            part.loop = part.size > 1;
            for (int e = 0; e < node.edges; ++e)
                part.loop = part.loop || m_edges[size_t(node.firstEdge + e)].node == v;
            m_parts.push_back(part);
        }
    }
}

// The members upstream of the part that a member outside its upstream reads, or a superset:
// the part's own nodes, its inputs and their exposed members, less those whose readers all
// lie among them.
void CEynSpeedGraph::FindExposed(int p)
{
    Part& part = m_parts[size_t(p)];
    part.firstExposed = int(m_exposed.size());
    part.exposed = 0;
    // A new number empties the set without clearing m_inSet. Numbers start at 1, so the initial
    // zeros belong to no set.
    const DWORD set = ++m_lastSet;
    m_candidates.clear();
    auto add = [&](int u) {
        if (m_inSet[size_t(u)] != set) {
            m_inSet[size_t(u)] = set;
            m_candidates.push_back(u);
        }
    };
    for (int k = 0; k < part.size; ++k)
        add(m_order[size_t(part.first + k)]);
    for (int k = 0; k < part.size; ++k) {
        const Node& node = m_nodes[size_t(m_order[size_t(part.first + k)])];
        for (int e = 0; e < node.edges; ++e) {
            const int input = m_edges[size_t(node.firstEdge + e)].node;
            if (input < 0 || m_nodes[size_t(input)].scc == p)
                continue;
            const Part& upstream = m_parts[size_t(m_nodes[size_t(input)].scc)];
            if (!upstream.exposedKnown) {
                part.exposedKnown = false;
                return;
            }
            add(input);
            for (int x = 0; x < upstream.exposed; ++x)
                add(m_exposed[size_t(upstream.firstExposed + x)]);
        }
    }
    for (int u : m_candidates) {
        const Node& node = m_nodes[size_t(u)];
        // The node of a part without a loop is left out of its own list: Walk tests its mark
        // before AnswersAlone, and MarkReached marks it directly.
        if (!part.loop && node.scc == p)
            continue;
        // Each reader is listed once, so more readers than candidates means some lie outside: with
        // 5 readers and 3 candidates, at least 2 do. The scan below is then skipped.
        bool exposed = size_t(node.consumers) > m_candidates.size();
        for (int c = 0; c < node.consumers && !exposed; ++c)
            exposed = m_inSet[size_t(m_consumers[size_t(node.firstConsumer + c)])] != set;
        if (!exposed)
            continue;
        if (part.exposed == kMaxExposed) {
            part.exposedKnown = false;
            m_exposed.resize(size_t(part.firstExposed));
            part.exposed = 0;
            return;
        }
        m_exposed.push_back(u);
        ++part.exposed;
    }
}

bool CEynSpeedGraph::AnswersAlone(const Node& node, DWORD mark) const
{
    const Part& part = m_parts[size_t(node.scc)];
    if (part.loop || !part.exposedKnown)
        return false;
    for (int x = 0; x < part.exposed; ++x) {
        const Node& exposed = m_nodes[size_t(m_exposed[size_t(part.firstExposed + x)])];
        if (exposed.mark == mark)
            return false;
        // A loop is entered wherever its readers enter it: its first node stands for it.
        const Part& around = m_parts[size_t(exposed.scc)];
        if (around.loop && m_nodes[size_t(m_order[size_t(around.first)])].mark == mark)
            return false;
    }
    return true;
}

void CEynSpeedGraph::MarkReached(int n, DWORD mark)
{
    Node& node = m_nodes[size_t(n)];
    node.mark = mark;
    const Part& part = m_parts[size_t(node.scc)];
    // These marks stand for the descent that was skipped: a later branch that meets one of these
    // members gets 2, as after a full walk. A loop's first node is marked too because AnswersAlone
    // tests it.
    for (int x = 0; x < part.exposed; ++x) {
        Node& exposed = m_nodes[size_t(m_exposed[size_t(part.firstExposed + x)])];
        exposed.mark = mark;
        const Part& around = m_parts[size_t(exposed.scc)];
        if (around.loop)
            m_nodes[size_t(m_order[size_t(around.first)])].mark = mark;
    }
}

// The walk of the rules: a node reached again answers 2, an input without a node its
// value; a node that may answer alone answers its own answer.
short CEynSpeedGraph::Walk(int root)
{
    // Say node 0 reads 1 and 2, which both read 3, with no loops. Node 1 exposes 3, still
    // unmarked, so 1 gives its stored speed and both are marked. Node 2 then finds 3 marked, is
    // walked itself, and folds in 2 for it.
    const DWORD mark = ++m_lastMark;
    m_steps.clear();
    m_nodes[size_t(root)].mark = mark;
    m_steps.push_back(Step{root, 0, CEynSpeedFold()});
    for (;;) {
        Step& step = m_steps.back();
        const Node& node = m_nodes[size_t(step.node)];
        if (step.next < node.edges) {
            const Edge edge = m_edges[size_t(node.firstEdge + step.next++)];
            short speed = edge.value;
            if (edge.node >= 0) {
                Node& input = m_nodes[size_t(edge.node)];
                if (input.mark == mark) {
                    speed = 2;
                } else if (AnswersAlone(input, mark)) {
                    MarkReached(edge.node, mark);
                    speed = input.speed;
                } else {
                    input.mark = mark;
                    // The push may move m_steps and leave step dangling, so the loop starts over
                    // and fetches the top again.
                    m_steps.push_back(Step{edge.node, 0, CEynSpeedFold()});
                    continue;
                }
            }
            step.fold.Add(speed);
            continue;
        }
        const short speed = step.fold.Result();
        m_steps.pop_back();
        if (m_steps.empty())
            return speed;
        m_steps.back().fold.Add(speed);
    }
}
