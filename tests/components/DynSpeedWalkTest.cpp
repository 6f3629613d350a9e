// The speeds of Dyn group members against a model of the speed walk kept here: a request
// carries one stamp; a member reached a second time within the request answers 2; the
// single-stream members answer their input's speed, a saw the larger of its two inputs',
// entries, values and exits 2; an unlinked input gives no stream (-1), and a two-input
// operator, like the saw, answers the larger of its inputs' speeds (-1 only when both
// answer -1). From those speeds the model tells which members take part in their exit's
// group (the passes' own speed tests: a two-input operator takes part when both inputs,
// asked afresh, give a stream) and computes the lanes each exit plays, lane by lane with
// the instructions the members emit. Hand-made groups and generated ones (members shared by several paths, members that
// give no stream, saws and the other two-input members, diamonds, loops through a delay,
// an entry fed by another group's exit, members inside a module) are built with the real
// components; their members' speeds, asked outside and inside a build, the slots they
// take, the lanes played, and the lanes a new unit plays after a link was taken away
// (and drawn again) are compared with the model.
#include <gtest/gtest.h>

#include <xmmintrin.h>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>
#include "components/InstEynAdd.h"
#include "components/InstEynDelay.h"
#include "components/InstEynFloat.h"
#include "components/InstEynFreqToTableIndex.h"
#include "components/InstEynMult.h"
#include "components/InstEynOneOverX.h"
#include "components/InstEynSaw.h"
#include "components/InstEynSqrt.h"
#include "components/InstEynTable.h"
#include "components/InstEynToInt.h"
#include "components/InstEynWrap.h"
#include "components/tables/DynTables.h"
#include "components/tables/WaveTables.h"
#include "engine/PassStamp.h"
#include "tests/components/DynFixture.h"
#include "tests/support/MessageRecorder.h"

namespace {

// ---------------------------------------------------------------------------------------
// A group as the model sees it.

enum class Kind { In, Float, Add, Mult, Wrap, Sqrt, OneOverX, Delay, ToInt, Index, Saw, Sine, Out };
constexpr int kNone = -1;

struct Node {
    Kind kind;
    int in[2] = {kNone, kNone};
    std::array<float, 4> row = {0, 0, 0, 0};  // an entry's probe row, a value's lanes
    bool probe = false;                       // an entry fed by a probe (else in[0]: an exit)
    bool inModule = false;
};
using Graph = std::vector<Node>;

const char* KindName(Kind k)
{
    static const char* const names[] = {"In", "Float", "Add", "Mult", "Wrap", "Sqrt", "OneOverX",
                                        "Delay", "ToInt", "Index", "Saw", "Sine", "Out"};
    return names[int(k)];
}
int Arity(Kind k)
{
    switch (k) {
    case Kind::Add: case Kind::Mult: case Kind::Wrap: case Kind::Saw: return 2;
    case Kind::Float: return 0;
    default: return 1;
    }
}
bool GivesInts(Kind k) { return k == Kind::ToInt || k == Kind::Index; }
bool TakesInts(Kind k) { return k == Kind::Index || k == Kind::Saw || k == Kind::Sine; }
bool TwoInputOperator(Kind k) { return k == Kind::Add || k == Kind::Mult || k == Kind::Wrap; }

std::string Describe(const Graph& g)
{
    std::ostringstream text;
    for (size_t n = 0; n < g.size(); ++n) {
        const Node& node = g[n];
        text << n << "=" << KindName(node.kind) << (node.inModule ? "[m]" : "");
        if (node.kind == Kind::In && node.probe)
            text << "(probe)";
        else if (node.kind == Kind::Float)
            text << "(" << node.row[0] << ")";
        else {
            const int arity = node.kind == Kind::In ? 1 : Arity(node.kind);
            text << "(";
            for (int i = 0; i < arity; ++i)
                text << (i ? "," : "") << (node.in[i] == kNone ? std::string("-") : std::to_string(node.in[i]));
            text << ")";
        }
        text << " ";
    }
    return text.str();
}

// ---------------------------------------------------------------------------------------
// The model of the speed walk and of what each exit plays.

class WalkModel {
public:
    explicit WalkModel(const Graph& g) : m_g(g) {}

    // A request with a fresh stamp: no member has been reached yet.
    short Fresh(int n) const
    {
        std::vector<char> reached(m_g.size(), 0);
        return Walk(n, reached);
    }
    // One request's walk; `reached` holds the members the request has reached so far.
    short Walk(int n, std::vector<char>& reached) const
    {
        const Node& node = m_g[size_t(n)];
        if (node.kind == Kind::In || node.kind == Kind::Float || node.kind == Kind::Out)
            return 2;
        if (reached[size_t(n)])
            return 2;
        reached[size_t(n)] = 1;
        auto ask = [&](int i) -> short { return node.in[i] == kNone ? -1 : Walk(node.in[i], reached); };
        if (TwoInputOperator(node.kind) || node.kind == Kind::Saw) {
            const short a = ask(0), b = ask(1);
            return std::max(a, b);
        }
        return ask(0);
    }
    // The member's own speed test before its passes, each input asked with a fresh stamp.
    bool TakesPart(int n) const
    {
        const Node& node = m_g[size_t(n)];
        auto gives = [&](int i) { return node.in[i] != kNone && Fresh(node.in[i]) != -1; };
        switch (node.kind) {
        case Kind::Sqrt: case Kind::OneOverX: case Kind::Delay: return gives(0);
        case Kind::Add: case Kind::Mult: case Kind::Wrap: return gives(0) && gives(1);
        default: return true;
        }
    }

    // The members that the exit's slot pass reaches and that take part: the pass goes on to
    // a member's inputs only through a member that takes part, and stops at entries.
    std::vector<char> Participants(int exit) const
    {
        std::vector<char> visited(m_g.size(), 0), part(m_g.size(), 0);
        std::function<void(int)> visit = [&](int n) {
            if (n == kNone || visited[size_t(n)])
                return;
            visited[size_t(n)] = 1;
            if (!TakesPart(n))
                return;
            part[size_t(n)] = 1;
            const Node& node = m_g[size_t(n)];
            if (node.kind == Kind::In)
                return;
            for (int i = 0; i < Arity(node.kind); ++i)
                visit(node.in[i]);
        };
        visit(m_g[size_t(exit)].in[0]);
        return part;
    }
    // The exit's routine computes the group only when its input gives a stream.
    bool Plays(int exit) const
    {
        const int in = m_g[size_t(exit)].in[0];
        return in != kNone && Fresh(in) != -1;
    }

private:
    const Graph& m_g;
};

// Four lanes as bits: floats or integers.
using Lanes = std::array<uint32_t, 4>;
float F(uint32_t bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
uint32_t B(float f)
{
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Plays the model's groups tick by tick: members that take part compute with the
// instructions they emit; a member that takes no part, and an unlinked input, read zeros;
// a delay gives its input of the tick before.
class ModelPlayer {
public:
    explicit ModelPlayer(const Graph& g) : m_g(g), m_model(g), m_part(g.size(), 0), m_state(g.size())
    {
        for (size_t e = 0; e < g.size(); ++e)
            if (g[e].kind == Kind::Out) {
                const std::vector<char> part = m_model.Participants(int(e));
                for (size_t n = 0; n < g.size(); ++n)
                    m_part[n] |= part[n];
            }
    }
    Lanes Tick(int exit)
    {
        m_memo.assign(m_g.size(), Memo());
        const Lanes played = Value(exit);
        std::vector<Lanes> next = m_state;
        for (size_t n = 0; n < m_g.size(); ++n)
            if (m_g[n].kind == Kind::Delay && m_part[n])
                next[n] = Input(int(n), 0);
        m_state = next;
        return played;
    }

private:
    struct Memo {
        bool done = false;
        Lanes lanes{};
    };
    Lanes Input(int n, int i)
    {
        const int from = m_g[size_t(n)].in[i];
        return from == kNone ? Lanes{} : Value(from);
    }
    Lanes Value(int n)
    {
        Memo& memo = m_memo[size_t(n)];
        if (!memo.done) {
            memo.lanes = Compute(n);
            memo.done = true;
        }
        return memo.lanes;
    }
    Lanes Compute(int n)
    {
        const Node& node = m_g[size_t(n)];
        if (node.kind == Kind::Out)
            return m_model.Plays(n) ? Input(n, 0) : Lanes{};
        if (!m_part[size_t(n)])
            return Lanes{};
        Lanes r{};
        switch (node.kind) {
        case Kind::In:
            if (node.probe)
                for (int k = 0; k < 4; ++k)
                    r[k] = B(node.row[size_t(k)]);
            else if (node.in[0] != kNone)
                r = Value(node.in[0]);
            return r;
        case Kind::Float:
            for (int k = 0; k < 4; ++k)
                r[k] = B(node.row[0]);
            return r;
        case Kind::Delay: return m_state[size_t(n)];
        default: break;
        }
        const Lanes x = Input(n, 0);
        const Lanes y = Arity(node.kind) == 2 ? Input(n, 1) : Lanes{};
        for (int k = 0; k < 4; ++k) {
            const float a = F(x[k]), b = F(y[k]);
            switch (node.kind) {
            case Kind::Add: r[k] = B(a + b); break;
            case Kind::Mult: r[k] = B(a * b); break;
            case Kind::Wrap: r[k] = B(!(a < b) ? a - b : a - 0.0f); break;
            case Kind::Sqrt: r[k] = B(_mm_cvtss_f32(_mm_rcp_ss(_mm_rsqrt_ss(_mm_set_ss(a))))); break;
            case Kind::OneOverX: r[k] = B(_mm_cvtss_f32(_mm_rcp_ss(_mm_set_ss(a)))); break;
            case Kind::ToInt: r[k] = uint32_t(_mm_cvtss_si32(_mm_set_ss(a))); break;
            case Kind::Index: r[k] = uint32_t(FreqToNoteMap[x[k] & 1023u]); break;
            case Kind::Sine: r[k] = B(DynSineTable[x[k] & 0xFFFFu]); break;
            case Kind::Saw: {
                const uint32_t note = ((y[k] * 4u * 0x10000u) & 0x1FFFFFFu) / 4u;
                r[k] = B(SawNoteTables[note + (x[k] & 0xFFFFu)]);
                break;
            }
            default: break;
            }
        }
        return r;
    }

    const Graph& m_g;
    WalkModel m_model;
    std::vector<char> m_part;
    std::vector<Lanes> m_state;
    std::vector<Memo> m_memo;
};

bool SameLanes(const std::array<float, 4>& played, const Lanes& model)
{
    for (size_t k = 0; k < 4; ++k) {
        const float a = played[k], b = F(model[k]);
        if (B(a) != model[k] && !(a != a && b != b))
            return false;
    }
    return true;
}
std::string LanesText(const std::array<float, 4>& lanes)
{
    std::ostringstream text;
    text << "{" << lanes[0] << ", " << lanes[1] << ", " << lanes[2] << ", " << lanes[3] << "}";
    return text.str();
}
std::string LanesText(const Lanes& lanes)
{
    return LanesText(std::array<float, 4>{F(lanes[0]), F(lanes[1]), F(lanes[2]), F(lanes[3])});
}

// ---------------------------------------------------------------------------------------
// The group built with the real components.

struct BuiltGroup {
    // A link of the model's edge into input `input` of `consumer`: one link, or two when
    // the edge crosses the module's boundary (outer and inner), with what drew it.
    struct LinkEnds {
        CInst* from;
        int out;
        CInst* to;
        int in;
        CInstModule* owner;
        CLink* link;
    };
    struct Edge {
        int consumer;
        int input;
        std::vector<LinkEnds> links;
    };

    BuiltGroup(DynGroup& g, const Graph& graph) : g(g), graph(graph), members(graph.size(), nullptr)
    {
        SchematicBuilder& b = g.Builder();
        CInstModule* root = b.Root();
        for (const Node& node : graph)
            if (node.inModule && !module)
                module = b.AddModule(root);
        for (size_t n = 0; n < graph.size(); ++n)
            members[n] = Make(graph[n], graph[n].inModule ? module : root);
        // One port per producer whose stream crosses the boundary, in either direction.
        std::vector<int> outPortOf(graph.size(), kNone), inPortOf(graph.size(), kNone);
        int outPorts = 0, inPorts = 0;
        for (const Node& node : graph)
            for (int i = 0; i < 2; ++i) {
                const int p = node.in[i];
                if (p == kNone || (node.kind == Kind::In && node.probe) || graph[size_t(p)].inModule == node.inModule)
                    continue;
                if (graph[size_t(p)].inModule && outPortOf[size_t(p)] == kNone) {
                    b.AddOutputPort(module, "dynOutput");
                    outPortOf[size_t(p)] = outPorts++;
                } else if (!graph[size_t(p)].inModule && inPortOf[size_t(p)] == kNone) {
                    b.AddInputPort(module, "dynInput");
                    inPortOf[size_t(p)] = inPorts++;
                }
            }
        if (module)
            module->RebuildConnectors();
        for (size_t n = 0; n < graph.size(); ++n) {
            const Node& node = graph[n];
            const int arity = node.kind == Kind::In ? (node.probe ? 0 : 1) : Arity(node.kind);
            for (int i = 0; i < arity; ++i) {
                const int p = node.in[i];
                if (p == kNone)
                    continue;
                Edge edge{int(n), i, {}};
                CInst* producer = members[size_t(p)];
                CInst* consumer = members[n];
                if (graph[size_t(p)].inModule == node.inModule) {
                    edge.links.push_back(Draw({producer, 0, consumer, i, producer->m_pParent, nullptr}));
                } else if (graph[size_t(p)].inModule) {
                    const int j = outPortOf[size_t(p)];
                    // The inner link to the port once per producer; the outer one per edge.
                    if (!drawnOutPort(p))
                        edge.links.push_back(Draw({producer, 0, module->m_outPorts.GetAt(j), 0, module, nullptr}));
                    edge.links.push_back(Draw({module, j, consumer, i, root, nullptr}));
                } else {
                    const int k = inPortOf[size_t(p)];
                    if (!drawnInPort(p))
                        edge.links.push_back(Draw({producer, 0, module, k, root, nullptr}));
                    edge.links.push_back(Draw({module->m_inPorts.GetAt(k), 0, consumer, i, module, nullptr}));
                }
                edges.push_back(edge);
            }
        }
    }

    CInstEynBase* Member(int n) const { return members[size_t(n)]; }
    CInstEynOut* Exit(int n) const { return static_cast<CInstEynOut*>(members[size_t(n)]); }

    LinkEnds Draw(LinkEnds ends)
    {
        ends.link = g.Builder().Link(ends.from, ends.out, ends.to, ends.in, ends.owner);
        return ends;
    }

    DynGroup& g;
    const Graph& graph;
    std::vector<CInstEynBase*> members;
    std::vector<Edge> edges;
    CInstModule* module = nullptr;

private:
    bool drawnOutPort(int p)
    {
        if (std::find(m_outDrawn.begin(), m_outDrawn.end(), p) != m_outDrawn.end())
            return true;
        m_outDrawn.push_back(p);
        return false;
    }
    bool drawnInPort(int p)
    {
        if (std::find(m_inDrawn.begin(), m_inDrawn.end(), p) != m_inDrawn.end())
            return true;
        m_inDrawn.push_back(p);
        return false;
    }
    template <typename T>
    T* Add(CInstModule* level, short typeId)
    {
        return g.Builder().Add<T>(level, TableRecord(typeId));
    }
    CInstEynBase* Make(const Node& node, CInstModule* level)
    {
        SchematicBuilder& b = g.Builder();
        switch (node.kind) {
        case Kind::In: {
            auto* in = Add<CInstEynIn>(level, CInstEynIn::kTypeId);
            if (node.probe) {
                auto* probe = b.Add<CStreamProbe>(level, g.PolyRecord("Probe", 0));
                probe->m_speed = 2;
                probe->SetRow(node.row);
                b.Link(probe, 0, in, 0, level);
            }
            return in;
        }
        case Kind::Float: {
            auto* value = Add<CInstEynFloat>(level, CInstEynFloat::kTypeId);
            auto* source = b.Add<CRecordingInst>(level, b.Record("Value", {}, {"floatOutput"}));
            source->m_floatAnswer = node.row[0];
            b.Link(source, 0, value, 0, level);
            return value;
        }
        case Kind::Add: return Add<CInstEynAdd>(level, CInstEynAdd::kTypeId);
        case Kind::Mult: return Add<CInstEynMult>(level, CInstEynMult::kTypeId);
        case Kind::Wrap: return Add<CInstEynWrap>(level, CInstEynWrap::kTypeId);
        case Kind::Sqrt: return Add<CInstEynSqrt>(level, CInstEynSqrt::kTypeId);
        case Kind::OneOverX: return Add<CInstEynOneOverX>(level, CInstEynOneOverX::kTypeId);
        case Kind::Delay: return Add<CInstEynDelay>(level, CInstEynDelay::kTypeId);
        case Kind::ToInt: return Add<CInstEynToInt>(level, CInstEynToInt::kTypeId);
        case Kind::Index: return Add<CInstEynFreqToTableIndex>(level, CInstEynFreqToTableIndex::kTypeId);
        case Kind::Saw: return Add<CInstEynSaw>(level, CInstEynSaw::kTypeId);
        case Kind::Sine: return Add<CInstEynTable>(level, 172);
        case Kind::Out: return g.Out(nullptr);
        }
        return nullptr;
    }
    std::vector<int> m_outDrawn, m_inDrawn;
};

// ---------------------------------------------------------------------------------------
// Hand-made groups and generated ones. The last node of every graph is the exit played.

Node Probe(std::array<float, 4> row)
{
    Node n{Kind::In};
    n.probe = true;
    n.row = row;
    return n;
}
Node Value(float v)
{
    Node n{Kind::Float};
    n.row = {v, v, v, v};
    return n;
}
Node Op(Kind k, int a = kNone, int b = kNone)
{
    Node n{k};
    n.in[0] = a;
    n.in[1] = b;
    return n;
}

struct NamedGraph {
    std::string name;
    Graph graph;
};

// A saw read at a phase index whose note comes from F = index(T), T = integer of a root of
// nothing; and a saw of T and F: the build's requests reach F first from the live saw.
Graph RevisitedSaw(bool sumSwapped, bool sawOfFAndT)
{
    Graph g = {
        Probe({100.5f, 2000.0f, 30000.25f, 65535.0f}),  // 0 phase
        Op(Kind::ToInt, 0),                             // 1 phase index
        Op(Kind::Sqrt),                                 // 2 U: no stream
        Op(Kind::ToInt, 2),                             // 3 T
        Op(Kind::Index, 3),                             // 4 F
        sawOfFAndT ? Op(Kind::Saw, 4, 3) : Op(Kind::Saw, 3, 4),  // 5 S
        Op(Kind::Saw, 1, 4),                            // 6 SawK
        sumSwapped ? Op(Kind::Add, 5, 6) : Op(Kind::Add, 6, 5),  // 7 top
        Value(0.2f),                                    // 8
        Op(Kind::Mult, 7, 8),                           // 9
        Op(Kind::Out, 9),                               // 10
    };
    return g;
}

std::vector<NamedGraph> HandMadeGraphs()
{
    std::vector<NamedGraph> graphs = {
        {"saw of T and F, SawK + S", RevisitedSaw(false, false)},
        {"saw of T and F, S + SawK", RevisitedSaw(true, false)},
        {"saw of F and T, SawK + S", RevisitedSaw(false, true)},
        {"saw of F and T, S + SawK", RevisitedSaw(true, true)},
        // S = Saw(T, T): T is reached again within S's own request.
        {"saw of T twice",
         {Probe({100.5f, 2000, 30000.25f, 65535}), Op(Kind::ToInt, 0), Op(Kind::Sqrt), Op(Kind::ToInt, 2),
          Op(Kind::Index, 3), Op(Kind::Saw, 3, 3), Op(Kind::Saw, 1, 4), Op(Kind::Add, 6, 5), Value(0.2f),
          Op(Kind::Mult, 7, 8), Op(Kind::Out, 9)}},
        // F two index steps from T: the revisit lies two members up from the saws.
        {"F two index steps from T",
         {Probe({100.5f, 2000, 30000.25f, 65535}), Op(Kind::ToInt, 0), Op(Kind::Sqrt), Op(Kind::ToInt, 2),
          Op(Kind::Index, 3), Op(Kind::Index, 4), Op(Kind::Saw, 3, 5), Op(Kind::Saw, 1, 5), Op(Kind::Add, 7, 6),
          Value(0.2f), Op(Kind::Mult, 8, 9), Op(Kind::Out, 10)}},
        // A diamond: both inputs of an add from one square root.
        {"diamond", {Probe({4, 9, 16, 25}), Op(Kind::Sqrt, 0), Op(Kind::Add, 1, 1), Op(Kind::Out, 2)}},
        // A counter: a delay of the sum of 1.0 and the delay itself.
        {"counter loop", {Value(1.0f), Op(Kind::Delay, 2), Op(Kind::Add, 0, 1), Op(Kind::Out, 1)}},
        // A loop through a delay and a reciprocal alone, beside a live entry.
        {"loop of a delay and a reciprocal",
         {Op(Kind::Delay, 1), Op(Kind::OneOverX, 0), Probe({1, 2, 3, 4}), Op(Kind::Add, 2, 1), Op(Kind::Out, 3)}},
        // A loop whose product also reads a root of nothing.
        {"loop with a root of nothing",
         {Op(Kind::Sqrt), Op(Kind::Delay, 2), Op(Kind::Mult, 1, 0), Probe({1, 2, 3, 4}), Op(Kind::Add, 1, 3),
          Op(Kind::Out, 4)}},
        // A sine of T next to a sine of the live index, both of a shared T.
        {"sine of a no-stream index beside a live sum",
         {Probe({1000, 2000, 3000, 4000}), Op(Kind::ToInt, 0), Op(Kind::Sqrt), Op(Kind::ToInt, 2),
          Op(Kind::Saw, 1, 3), Op(Kind::Sine, 3), Op(Kind::Add, 4, 5), Op(Kind::Out, 6)}},
        // An entry fed by another group's exit that holds a delay.
        {"entry fed by another exit",
         {Value(1.0f), Op(Kind::Delay, 2), Op(Kind::Add, 0, 1), Op(Kind::Out, 2), Op(Kind::In, 3),
          Value(2.0f), Op(Kind::Mult, 4, 5), Op(Kind::Out, 6)}},
    };
    // The first revisited saw again with its sum and scale inside a module.
    Graph inModule = RevisitedSaw(false, false);
    for (int n : {7, 8, 9})
        inModule[size_t(n)].inModule = true;
    graphs.push_back({"saw of T and F, sum in a module", inModule});
    return graphs;
}

// Random groups: leaves first, members whose inputs are earlier members of their group
// (recent ones more often, so chains, fans and diamonds come out), delays linked last (so
// loops come out), now and then an input left unlinked or a root of nothing, an inner
// group whose exit feeds entries of the outer one, and float members in a module.
class GroupGenerator {
public:
    explicit GroupGenerator(unsigned seed) : m_rng(seed) {}

    Graph Make()
    {
        Graph g;
        int inner = kNone;
        if (Chance(0.25))
            inner = MakeGroup(g, kNone, 3 + int(m_rng() % 4));
        MakeGroup(g, inner, 3 + int(m_rng() % 8));
        if (Chance(0.3))
            for (Node& node : g)
                if (InModuleKind(node) && Chance(0.5))
                    node.inModule = true;
        return g;
    }

private:
    bool Chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_rng) < p; }
    static bool InModuleKind(const Node& node)
    {
        switch (node.kind) {
        case Kind::Add: case Kind::Mult: case Kind::Wrap: case Kind::Sqrt: case Kind::OneOverX: case Kind::Delay:
        case Kind::Float: return true;
        case Kind::In: return node.probe;
        default: return false;
        }
    }
    float SomeValue()
    {
        static const float values[] = {0.5f, 1.0f, 2.0f, -1.5f, 3.25f, 0.2f, 100.0f, 1000.5f};
        return values[m_rng() % (sizeof values / sizeof values[0])];
    }
    // An earlier member of the group [first, end) that gives floats (or integers).
    int Pick(const Graph& g, int first, bool ints)
    {
        std::vector<int> candidates;
        for (int n = first; n < int(g.size()); ++n)
            if (g[size_t(n)].kind != Kind::Out && GivesInts(g[size_t(n)].kind) == ints)
                candidates.push_back(n);
        if (candidates.empty())
            return kNone;
        if (candidates.size() > 3 && Chance(0.5))
            return candidates[candidates.size() - 1 - m_rng() % 3];
        return candidates[m_rng() % candidates.size()];
    }
    int Input(Graph& g, int first, bool ints)
    {
        if (Chance(0.06))
            return kNone;
        int p = Pick(g, first, ints);
        if (p == kNone && ints) {
            g.push_back(Op(Kind::ToInt, Pick(g, first, false)));
            p = int(g.size()) - 1;
        }
        return p;
    }
    int MakeGroup(Graph& g, int feedingExit, int members)
    {
        const int first = int(g.size());
        const int leaves = 1 + int(m_rng() % 2);
        for (int i = 0; i < leaves; ++i) {
            if (feedingExit != kNone && i == 0)
                g.push_back(Op(Kind::In, feedingExit));
            else if (Chance(0.5))
                g.push_back(Probe({SomeValue(), SomeValue(), SomeValue(), SomeValue()}));
            else
                g.push_back(Value(SomeValue()));
        }
        std::vector<int> delays;
        static const Kind kinds[] = {Kind::Add, Kind::Mult, Kind::Wrap, Kind::Sqrt, Kind::OneOverX, Kind::Delay,
                                     Kind::ToInt, Kind::Index, Kind::Saw, Kind::Sine, Kind::Saw, Kind::Add};
        for (int i = 0; i < members; ++i) {
            const Kind k = kinds[m_rng() % (sizeof kinds / sizeof kinds[0])];
            if (k == Kind::Delay) {
                g.push_back(Op(Kind::Delay));
                delays.push_back(int(g.size()) - 1);
                continue;
            }
            if (k == Kind::Sqrt && Chance(0.3)) {
                g.push_back(Op(Kind::Sqrt));  // a root of nothing
                continue;
            }
            const bool ints = TakesInts(k);
            const int a = Input(g, first, ints);
            const int b = Arity(k) == 2 ? Input(g, first, ints) : kNone;
            g.push_back(Op(k, a, b));
        }
        for (int d : delays)
            g[size_t(d)].in[0] = Chance(0.1) ? kNone : Pick(g, first, false);
        // The exit reads one of the group's last float members.
        int in = kNone;
        for (int n = int(g.size()) - 1; n >= first && in == kNone; --n)
            if (!GivesInts(g[size_t(n)].kind) && g[size_t(n)].kind != Kind::Out)
                in = n;
        g.push_back(Op(Kind::Out, in));
        return int(g.size()) - 1;
    }

    std::mt19937 m_rng;
};

std::vector<NamedGraph> AllGraphs()
{
    std::vector<NamedGraph> graphs = HandMadeGraphs();
    for (unsigned seed = 1; seed <= 1000; ++seed)
        graphs.push_back({"generated " + std::to_string(seed), GroupGenerator(seed).Make()});
    return graphs;
}

int FinalExit(const Graph& g) { return int(g.size()) - 1; }
// The members of the group that ends at the exit: those its links reach, up to entries.
std::vector<int> GroupOf(const Graph& g, int exit)
{
    std::vector<char> seen(g.size(), 0);
    std::vector<int> members;
    std::function<void(int)> visit = [&](int n) {
        if (n == kNone || seen[size_t(n)])
            return;
        seen[size_t(n)] = 1;
        members.push_back(n);
        if (g[size_t(n)].kind == Kind::In)
            return;
        for (int i = 0; i < Arity(g[size_t(n)].kind); ++i)
            visit(g[size_t(n)].in[i]);
    };
    visit(g[size_t(exit)].in[0]);
    std::sort(members.begin(), members.end());
    return members;
}

// Failures of one check over all cases, the first few shown.
class Findings {
public:
    void Add(const std::string& name, const Graph& g, const std::string& what)
    {
        ++m_count;
        if (std::find(m_cases.begin(), m_cases.end(), name) != m_cases.end())
            return;
        // The first finding of each of the first cases.
        if (m_cases.size() < 8)
            m_text += "\n  " + name + ": " + what + "\n    " + Describe(g);
        m_cases.push_back(name);
    }
    int Count() const { return m_count; }
    // The findings shown, then the names of every case with one.
    std::string Text() const
    {
        std::string text = m_text + "\n  cases (" + std::to_string(m_cases.size()) + "):";
        for (const std::string& name : m_cases)
            text += " [" + name + "]";
        return text;
    }

private:
    int m_count = 0;
    std::string m_text;
    std::vector<std::string> m_cases;
};

constexpr int kTicks = 6;

// Ticks of the exit's closure against the model's.
std::string CompareTicks(DynGroup& g, const CCodeClosure& closure, const Graph& graph)
{
    ModelPlayer player(graph);
    for (int tick = 0; tick < kTicks; ++tick) {
        const Lanes expected = player.Tick(FinalExit(graph));
        const std::array<float, 4> played = closure.code ? g.Tick(closure) : std::array<float, 4>{};
        if (!SameLanes(played, expected))
            return "tick " + std::to_string(tick) + ": played " + LanesText(played) + ", model " +
                   LanesText(expected);
    }
    return "";
}

void EnsureSawTables() { BuildNoteSawTablesOnce(); }

// Builds each case's group with the real components and hands it to the check.
template <typename Check>
void ForEachBuiltCase(Check check)
{
    for (const NamedGraph& c : AllGraphs()) {
        MessageRecorder rec;
        DynGroup g;
        BuiltGroup built(g, c.graph);
        const WalkModel model(c.graph);
        check(c, g, built, model);
    }
}

}  // namespace

TEST(DynSpeedWalk, MembersAnswerTheModelsSpeedOutsideABuild)
{
    Findings found;
    ForEachBuiltCase([&](const NamedGraph& c, DynGroup& g, BuiltGroup& built, const WalkModel& model) {
        auto check = [&](const char* when) {
            for (size_t n = 0; n < c.graph.size(); ++n) {
                const short answer = built.Member(int(n))->GetSpeedLeft(TakePassStamp(), 0);
                if (answer != model.Fresh(int(n)))
                    found.Add(c.name, c.graph, std::string(when) + ": member " + std::to_string(n) + " answers " +
                                                   std::to_string(answer) + ", model " +
                                                   std::to_string(model.Fresh(int(n))));
            }
        };
        check("before the build");
        g.Pull(built.Exit(FinalExit(c.graph)));
        check("after the build");
    });
    EXPECT_EQ(found.Count(), 0) << found.Text();
}

TEST(DynSpeedWalk, MembersAnswerTheModelsSpeedInsideTheirExitsBuild)
{
    Findings found;
    ForEachBuiltCase([&](const NamedGraph& c, DynGroup& g, BuiltGroup& built, const WalkModel& model) {
        const int exit = FinalExit(c.graph);
        g.Pull(built.Exit(exit));
        const std::vector<int> group = GroupOf(c.graph, exit);
        std::vector<std::vector<int>> orders = {group, std::vector<int>(group.rbegin(), group.rend())};
        std::vector<int> shuffled = group;
        std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(unsigned(group.size())));
        orders.push_back(shuffled);
        for (size_t o = 0; o < orders.size(); ++o) {
            CEynBuildScope build(built.Exit(exit));
            for (int round = 0; round < 2; ++round)
                for (int n : orders[o]) {
                    const short answer = built.Member(n)->GetSpeedLeft(TakePassStamp(), 0);
                    if (answer != model.Fresh(n))
                        found.Add(c.name, c.graph, "order " + std::to_string(o) + ", round " + std::to_string(round) +
                                                       ": member " + std::to_string(n) + " answers " +
                                                       std::to_string(answer) + ", model " +
                                                       std::to_string(model.Fresh(n)));
                }
        }
    });
    EXPECT_EQ(found.Count(), 0) << found.Text();
}

TEST(DynSpeedWalk, TheMembersThatTakePartAreThoseTheModelsPassesReach)
{
    Findings found;
    ForEachBuiltCase([&](const NamedGraph& c, DynGroup& g, BuiltGroup& built, const WalkModel& model) {
        g.Pull(built.Exit(FinalExit(c.graph)));
        // The exits built: the final one, and those whose entries take part in a group built.
        std::vector<char> part(c.graph.size(), 0), reached(c.graph.size(), 0);
        std::function<void(int)> build = [&](int exit) {
            const std::vector<char> p = model.Participants(exit);
            for (int n : GroupOf(c.graph, exit))
                reached[size_t(n)] = 1;
            for (size_t n = 0; n < part.size(); ++n)
                if (p[n] && !part[n]) {
                    part[n] = 1;
                    const Node& node = c.graph[n];
                    if (node.kind == Kind::In && !node.probe && node.in[0] != kNone)
                        build(node.in[0]);
                }
        };
        build(FinalExit(c.graph));
        for (size_t n = 0; n < c.graph.size(); ++n) {
            if (!reached[n] || c.graph[n].kind == Kind::Out)
                continue;
            const bool hasSlot = built.Member(int(n))->m_resultSlot != kDynNoSlot;
            if (hasSlot != bool(part[n]))
                found.Add(c.name, c.graph, "member " + std::to_string(n) + (hasSlot ? " took a slot" : " took no slot") +
                                               ", model: " + (part[n] ? "takes part" : "takes no part"));
        }
    });
    EXPECT_EQ(found.Count(), 0) << found.Text();
}

TEST(DynSpeedWalk, EveryGroupPlaysWhatTheModelPlays)
{
    EnsureSawTables();
    Findings found;
    ForEachBuiltCase([&](const NamedGraph& c, DynGroup& g, BuiltGroup& built, const WalkModel&) {
        const CCodeClosure closure = g.Pull(built.Exit(FinalExit(c.graph)));
        if (!closure.code) {
            found.Add(c.name, c.graph, "no routine");
            return;
        }
        const std::string differs = CompareTicks(g, closure, c.graph);
        if (!differs.empty())
            found.Add(c.name, c.graph, differs);
    });
    EXPECT_EQ(found.Count(), 0) << found.Text();
}

TEST(DynSpeedWalk, ANewUnitAfterAnEditPlaysTheGroupAsItNowStands)
{
    EnsureSawTables();
    enum class Edit { DrawAgain, TakeAway };
    for (Edit edit : {Edit::DrawAgain, Edit::TakeAway}) {
        SCOPED_TRACE(edit == Edit::DrawAgain ? "a link taken away and drawn again" : "a link taken away");
        Findings found;
        ForEachBuiltCase([&](const NamedGraph& c, DynGroup& g, BuiltGroup& built, const WalkModel&) {
            const int exit = FinalExit(c.graph);
            const CCodeClosure first = g.Pull(built.Exit(exit));
            if (!first.code || built.edges.empty())
                return;
            const std::string before = CompareTicks(g, first, c.graph);
            if (!before.empty())
                found.Add(c.name + ", before the edit", c.graph, before);
            std::mt19937 rng(unsigned(c.graph.size() * 31 + built.edges.size()));
            for (int round = 0; round < 2; ++round) {
                // Edit one link of a random edge, then render a new unit.
                const size_t e = rng() % built.edges.size();
                BuiltGroup::Edge& edge = built.edges[e];
                if (edge.links.empty())
                    continue;
                // Drawn again: any link of the edge. Taken away: the edge's own link (the
                // last), so that no other edge that shares a port's inner link is cut.
                const size_t l = edit == Edit::DrawAgain ? rng() % edge.links.size() : edge.links.size() - 1;
                BuiltGroup::LinkEnds& ends = edge.links[l];
                TakeLinkAway(ends.link);
                Graph edited = c.graph;
                if (edit == Edit::DrawAgain)
                    ends = built.Draw(ends);
                else
                    edited[size_t(edge.consumer)].in[edge.input] = kNone;
                g.NewUnit();
                const CCodeClosure later = g.Pull(built.Exit(exit));
                const std::string differs = CompareTicks(g, later, edited);
                if (!differs.empty())
                    found.Add(c.name + ", round " + std::to_string(round), edited, differs);
                if (edit == Edit::TakeAway)
                    break;
            }
        });
        EXPECT_EQ(found.Count(), 0) << found.Text();
    }
}
