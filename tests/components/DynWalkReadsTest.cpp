// What each member of a Dyn group reads, tick by tick, against a float32 model of the code
// walk kept here. The walk: an exit walks its input; a two-input member walks input 1, then
// input 0, then emits its own code; a one-input member walks its input first; a delay's walk
// is its input's walk and emits nothing, its slot holding its input of the tick before; a
// power of two emits its own code first and walks its input after, so it reads its input of
// the tick before unless an earlier walk had already placed that input's code. The model
// takes from the walk only which powers read their input of this tick, and computes every
// other member after its inputs wherever the routine enters a loop. Each exit's routine
// walks and computes the group in a block of its own. The groups are built with the real
// members and run through the closure thunk (with one exit, with two, and with a mono exit
// beside one), and the two groups of a power beside a delay also through the plug-in's entry.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>
#include "components/InstAdd.h"
#include "components/InstEynADSR.h"
#include "components/InstEynAdd.h"
#include "components/InstEynDelay.h"
#include "components/InstEynFloat.h"
#include "components/InstEynIn.h"
#include "components/InstEynMult.h"
#include "components/InstEynOut.h"
#include "components/InstEynPower2.h"
#include "components/InstEynTable.h"
#include "components/InstEynToMono.h"
#include "components/InstEynToInt.h"
#include "components/InstEynWrap.h"
#include "tests/components/DynFixture.h"
#include "tests/components/DynPatch.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/MessageRecorder.h"

namespace {

using Row = std::array<float, 4>;
constexpr int kNone = -1;
constexpr int kTicks = 600;

// The phase loop's step: exact in floats, so the phase runs through multiples of 1/64 and
// its sum reaches exactly 1.0 before the wrap.
constexpr float kStep = 1.0f / 64;
// The envelope: 89 ticks of attack to just above 1.0, about 71 of decay to 0.85, then held.
constexpr float kEnvelopeTimes[4] = {0.002f, 0.01f, 0.85f, 0.1f};

// A probe entry's lanes at a tick: slow sines of amplitude 0.4, a phase apart per lane.
Row ProbeRow(int tick)
{
    Row row;
    for (int lane = 0; lane < 4; ++lane)
        row[size_t(lane)] = float(0.4 * std::sin(0.037 * tick + 1.3 * lane));
    return row;
}

// ---------------------------------------------------------------------------------------
// A group as the model sees it.

// Frequency: the lane frequency's entry from the note-to-voice component, of a patch only.
enum class Kind { Probe, Float, Add, Mult, Wrap, ToInt, Sine, Power2, Delay, Envelope, Out, Entry, Frequency };

struct Node {
    Kind kind;
    int in[2];
    float value;
};

struct Graph {
    std::vector<Node> nodes;

    int Add(Kind kind, int a = kNone, int b = kNone, float value = 0)
    {
        nodes.push_back({kind, {a, b}, value});
        return int(nodes.size()) - 1;
    }
    int Probe() { return Add(Kind::Probe); }
    int Value(float v) { return Add(Kind::Float, kNone, kNone, v); }
    int Sum(int a, int b) { return Add(Kind::Add, a, b); }
    int Product(int a, int b) { return Add(Kind::Mult, a, b); }
    int Power2(int x) { return Add(Kind::Power2, x); }
    int Delay(int x = kNone) { return Add(Kind::Delay, x); }
    void Feed(int delay, int x) { nodes[size_t(delay)].in[0] = x; }
    int Envelope() { return Add(Kind::Envelope); }
    int Out(int x) { return Add(Kind::Out, x); }
    int Entry(int exit) { return Add(Kind::Entry, exit); }

    // delay = delay(phase), sum = delay + step, phase = wrap(sum, 1).
    struct Loop {
        int delay, sum, phase;
    };
    Loop PhaseLoop()
    {
        const int delay = Delay();
        const int sum = Sum(delay, Value(kStep));
        const int phase = Add(Kind::Wrap, sum, Value(1.0f));
        Feed(delay, phase);
        return {delay, sum, phase};
    }
    // Half the sine table's entry at round(phase x 65536).
    int HalfSine(int phase)
    {
        const int index = Add(Kind::ToInt, Product(phase, Value(65536.0f)));
        return Product(Add(Kind::Sine, index), Value(0.5f));
    }
};

int Arity(Kind k)
{
    switch (k) {
    case Kind::Add: case Kind::Mult: case Kind::Wrap: return 2;
    case Kind::Probe: case Kind::Float: case Kind::Envelope: case Kind::Frequency: return 0;
    default: return 1;
    }
}

// ---------------------------------------------------------------------------------------
// The model.

// The sine table's entry, computed in extended precision and kept as a float.
float SineEntry(int index)
{
    const long double step = (long double)(2 * 3.141592653589793) * (1.0L / 65536);
    return float(sinl((long double)(index & 0xFFFF) * step));
}

// 2^x as the power member computes it: 2^x - 1 kept as a float, plus 1.0 in floats.
float PowerOfTwo(float x)
{
    const float minusOne = float(exp2l((long double)x) - 1.0L);
    return minusOne + 1.0f;
}

class WalkModel {
public:
    explicit WalkModel(const Graph& g) : m_g(g), m_routines(g.nodes.size()) {}

    // The exit's four lanes at the tick; ticks are asked in order from 0.
    Row ExitAt(int exit, int tick)
    {
        Routine& r = Walked(exit);
        if (r.tick == tick)
            return r.result;
        r.tick = tick;
        r.done.assign(m_g.nodes.size(), 0);
        r.busy.assign(m_g.nodes.size(), 0);
        for (int n : r.members)
            Value(r, n, tick);
        r.result = r.now[size_t(Input(exit, 0))];
        for (int n : r.members)
            if (m_g.nodes[size_t(n)].kind == Kind::Delay)
                r.held[size_t(n)] = r.now[size_t(Input(n, 0))];
        r.before = r.now;
        return r.result;
    }
    // Which powers of the exit's routine read their input of this tick.
    bool ReadsThisTick(int exit, int power) { return Walked(exit).thisTick[size_t(power)] != 0; }
    // Set when computing every member after its inputs and each power as the walk says
    // cannot both hold.
    std::string conflict;

private:
    struct Routine {
        bool walked = false;
        std::vector<char> compiled, placed, thisTick, done, busy;
        std::vector<int> members;
        std::vector<Row> now, before, held, level, stage;
        int tick = -1;
        Row result{};
    };

    int Input(int n, int i) const { return m_g.nodes[size_t(n)].in[i]; }

    Routine& Walked(int exit)
    {
        Routine& r = m_routines[size_t(exit)];
        if (!r.walked) {
            const size_t n = m_g.nodes.size();
            r.walked = true;
            r.compiled.assign(n, 0);
            r.placed.assign(n, 0);
            r.thisTick.assign(n, 0);
            r.now.assign(n, Row{});
            r.before.assign(n, Row{});
            r.held.assign(n, Row{});
            r.level.assign(n, Row{});
            r.stage.assign(n, Row{1.5f, 1.5f, 1.5f, 1.5f});  // the voices started before tick 0
            CodePass(r, Input(exit, 0));
        }
        return r;
    }

    // The code walk: the order in which the members place their code in the routine.
    void CodePass(Routine& r, int n)
    {
        if (n == kNone || r.compiled[size_t(n)])
            return;
        r.compiled[size_t(n)] = 1;
        r.members.push_back(n);
        const Node& node = m_g.nodes[size_t(n)];
        switch (node.kind) {
        case Kind::Power2: {
            // Its own code first: its input's value of this tick is there only if that code
            // is placed already, or if the input is a delay or a value, whose slot holds
            // this tick's value from the start.
            const int x = node.in[0];
            const Kind k = m_g.nodes[size_t(x)].kind;
            r.thisTick[size_t(n)] = r.placed[size_t(x)] || k == Kind::Delay || k == Kind::Float;
            r.placed[size_t(n)] = 1;
            CodePass(r, x);
            return;
        }
        case Kind::Add: case Kind::Mult: case Kind::Wrap:
            CodePass(r, node.in[1]);
            CodePass(r, node.in[0]);
            break;
        case Kind::ToInt: case Kind::Sine: case Kind::Delay:
            CodePass(r, node.in[0]);
            break;
        default:
            break;  // entries, values and envelopes walk nothing of the group
        }
        r.placed[size_t(n)] = 1;
    }

    Row Value(Routine& r, int n, int tick)
    {
        if (r.done[size_t(n)])
            return r.now[size_t(n)];
        if (r.busy[size_t(n)]) {
            if (conflict.empty())
                conflict = "member " + std::to_string(n) + " depends on itself within a tick";
            return Row{};
        }
        r.busy[size_t(n)] = 1;
        const Row v = Compute(r, n, tick);
        r.now[size_t(n)] = v;
        r.done[size_t(n)] = 1;
        return v;
    }

    Row Compute(Routine& r, int n, int tick)
    {
        const Node& node = m_g.nodes[size_t(n)];
        Row x{}, y{}, v{};
        switch (node.kind) {
        case Kind::Probe: return ProbeRow(tick);
        case Kind::Float: return Row{node.value, node.value, node.value, node.value};
        case Kind::Frequency: return Row{440.0f / 22050, 0, 0, 0};
        case Kind::Delay: return r.held[size_t(n)];
        case Kind::Entry: return ExitAt(node.in[0], tick);
        case Kind::Envelope: return EnvelopeTick(r, n);
        case Kind::Power2: {
            const int in = node.in[0];
            x = r.thisTick[size_t(n)] ? Value(r, in, tick) : r.before[size_t(in)];
            for (size_t k = 0; k < 4; ++k)
                v[k] = PowerOfTwo(x[k]);
            return v;
        }
        default:
            break;
        }
        x = Value(r, node.in[0], tick);
        if (Arity(node.kind) == 2)
            y = Value(r, node.in[1], tick);
        for (size_t k = 0; k < 4; ++k) {
            switch (node.kind) {
            case Kind::Add: v[k] = x[k] + y[k]; break;
            case Kind::Mult: v[k] = x[k] * y[k]; break;
            case Kind::Wrap: v[k] = !(x[k] < y[k]) ? x[k] - y[k] : x[k]; break;
            case Kind::ToInt: v[k] = float(std::lrint(x[k])); break;
            case Kind::Sine: v[k] = SineEntry(int(x[k])); break;
            default: break;
            }
        }
        return v;
    }

    // The envelope's tick with all four voices held: attack by a to 1.0 or above, decay by
    // d to below the sustain level, then held.
    Row EnvelopeTick(Routine& r, int n)
    {
        const float a = float(1.0 / (double(kEnvelopeTimes[0]) * 44100.0));
        const float d = float(1.0 / (double(kEnvelopeTimes[1]) * 44100.0));
        const float sustain = kEnvelopeTimes[2];
        Row& level = r.level[size_t(n)];
        Row& stage = r.stage[size_t(n)];
        for (size_t k = 0; k < 4; ++k) {
            const bool attack = !(stage[k] < 1.0f) && stage[k] < 2.0f;
            const bool decay = !(stage[k] < 2.0f) && stage[k] < 3.0f;
            const bool alive = stage[k] < 5.0f;
            float x = level[k];
            if (attack)
                x = x + a;
            if (decay)
                x = x - d;
            if (attack && !(x < 1.0f))
                stage[k] += 1.0f;
            if (decay && x < sustain)
                stage[k] += 1.0f;
            level[k] = alive ? x : 0.0f;
        }
        return level;
    }

    const Graph& m_g;
    std::vector<Routine> m_routines;
};

// ---------------------------------------------------------------------------------------
// The group built with the real members, in a fixture's group or in a schematic's patch.

// Makes the members of either place: Host gives values, float inputs, probe entries and exits.
template <typename Host>
std::vector<CInst*> Realize(const Graph& graph, Host& host)
{
    std::vector<CInst*> members;
    for (const Node& node : graph.nodes) {
        CInst* m = nullptr;
        switch (node.kind) {
        case Kind::Probe: m = host.ProbeEntry(); break;
        case Kind::Float: m = host.Value(node.value); break;
        case Kind::Add: m = host.template Make<CInstEynAdd>(CInstEynAdd::kTypeId); break;
        case Kind::Mult: m = host.template Make<CInstEynMult>(CInstEynMult::kTypeId); break;
        case Kind::Wrap: m = host.template Make<CInstEynWrap>(CInstEynWrap::kTypeId); break;
        case Kind::ToInt: m = host.template Make<CInstEynToInt>(CInstEynToInt::kTypeId); break;
        case Kind::Sine: m = host.template Make<CInstEynTable>(172); break;
        case Kind::Power2: m = host.template Make<CInstEynPower2>(CInstEynPower2::kTypeId); break;
        case Kind::Delay: m = host.template Make<CInstEynDelay>(CInstEynDelay::kTypeId); break;
        case Kind::Envelope:
            m = host.template Make<CInstEynADSR>(CInstEynADSR::kTypeId);
            for (int i = 0; i < 4; ++i)
                host.FloatInto(m, i, kEnvelopeTimes[i]);
            break;
        case Kind::Out: m = host.Exit(); break;
        case Kind::Entry: m = host.template Make<CInstEynIn>(CInstEynIn::kTypeId); break;
        case Kind::Frequency: m = host.FrequencyEntry(); break;
        }
        members.push_back(m);
    }
    for (size_t n = 0; n < graph.nodes.size(); ++n)
        for (int i = 0; i < 2; ++i)
            if (graph.nodes[n].in[i] != kNone)
                host.Link(members[size_t(graph.nodes[n].in[i])], members[n], i);
    return members;
}

struct FixtureHost {
    DynGroup& g;
    std::vector<CStreamProbe*> probes;

    template <typename T>
    T* Make(short typeId) { return g.Member<T>(typeId); }
    CInst* Value(float v)
    {
        CInstEynFloat* leaf = g.Member<CInstEynFloat>();
        g.FloatSource(v, leaf, 0);
        return leaf;
    }
    void FloatInto(CInst* member, int input, float v) { g.FloatSource(v, member, input); }
    CInst* ProbeEntry()
    {
        CStreamProbe* probe = nullptr;
        CInstEynIn* in = g.In(ProbeRow(0), &probe);
        probes.push_back(probe);
        return in;
    }
    CInst* FrequencyEntry()
    {
        ADD_FAILURE() << "a fixture's group has no note-to-voice component";
        return g.Member<CInstEynIn>();
    }
    CInst* Exit() { return g.Out(nullptr); }
    void Link(CInst* from, CInst* to, int input) { g.Link(from, to, input); }
};

struct PatchHost {
    DynPatch& p;

    template <typename T>
    T* Make(short typeId) { return p.Dyn<T>(nullptr, typeId); }
    CInst* Value(float v) { return p.Value(v); }
    void FloatInto(CInst* member, int input, float v) { p.b.Link(AddNumberBox(p.b, v), 0, member, input); }
    CInst* ProbeEntry()
    {
        ADD_FAILURE() << "a patch has no probe entries";
        return p.Dyn<CInstEynIn>();
    }
    CInst* FrequencyEntry() { return p.FrequencyEntry(); }
    CInst* Exit() { return p.Dyn<CInstEynOut>(); }
    void Link(CInst* from, CInst* to, int input) { p.b.Link(from, 0, to, input); }
};

// A few units in the last place of values up to 4.
bool Near(float played, float model)
{
    return std::fabs(played - model) <= 2e-6f * (1.0f + std::fabs(model));
}

std::string RowText(const Row& row)
{
    char text[96];
    std::snprintf(text, sizeof text, "{%.7g, %.7g, %.7g, %.7g}", double(row[0]), double(row[1]), double(row[2]),
                  double(row[3]));
    return text;
}

// The first tick at which a played row leaves the model's, with the largest difference over
// all ticks; empty when every tick agrees.
class Differences {
public:
    void Compare(const char* what, int tick, const Row& played, const Row& model)
    {
        for (size_t k = 0; k < 4; ++k) {
            const float diff = std::fabs(played[k] - model[k]);
            if (!(diff <= m_largest))
                m_largest = diff;
            if (!Near(played[k], model[k]) && m_first.empty())
                m_first = std::string(what) + " tick " + std::to_string(tick) + ": played " + RowText(played) +
                          ", model " + RowText(model);
        }
    }
    std::string Text() const
    {
        return m_first.empty() ? "" : m_first + " (largest difference " + std::to_string(m_largest) + ")";
    }

private:
    std::string m_first;
    float m_largest = 0;
};

// ---------------------------------------------------------------------------------------
// The cases: each shape builds its group and answers the member the exits read.

using Shape = std::function<int(Graph&)>;
struct Case {
    std::string name;
    Shape shape;
};

// The two groups of a power beside a delay: (2^X + delay(X)) x envelope with X half a sine,
// and (2^phase + the loop's delay) x envelope, where the sum walks the delay first and so
// enters the loop there.
int SineGroup(Graph& g)
{
    const int x = g.HalfSine(g.PhaseLoop().phase);
    return g.Product(g.Sum(g.Power2(x), g.Delay(x)), g.Envelope());
}
int PhaseLoopGroup(Graph& g)
{
    const Graph::Loop loop = g.PhaseLoop();
    return g.Product(g.Sum(g.Power2(loop.phase), loop.delay), g.Envelope());
}

std::vector<Case> PowerBesideOtherConsumers()
{
    return {
        {"2^X + delay(X), X an entry", [](Graph& g) { const int x = g.Probe(); return g.Sum(g.Power2(x), g.Delay(x)); }},
        {"2^X + X x 0.5, the product places X",
         [](Graph& g) { const int x = g.Probe(); return g.Sum(g.Power2(x), g.Product(x, g.Value(0.5f))); }},
        {"delay(X) + 2^X, the power walked first",
         [](Graph& g) { const int x = g.Probe(); return g.Sum(g.Delay(x), g.Power2(x)); }},
        {"2^X + delay(X x 0.5), the delay's input places X",
         [](Graph& g) {
             const int x = g.Probe();
             return g.Sum(g.Power2(x), g.Delay(g.Product(x, g.Value(0.5f))));
         }},
        {"wrap(2^X, delay(X))",
         [](Graph& g) { const int x = g.Probe(); return g.Add(Kind::Wrap, g.Power2(x), g.Delay(x)); }},
        {"2^X + (2^X + delay(X)), two powers after the delay",
         [](Graph& g) {
             const int x = g.Probe();
             return g.Sum(g.Power2(x), g.Sum(g.Power2(x), g.Delay(x)));
         }},
        {"(2^X + delay(X)) + 2^X, one power before the delay and one after",
         [](Graph& g) {
             const int x = g.Probe();
             return g.Sum(g.Sum(g.Power2(x), g.Delay(x)), g.Power2(x));
         }},
        {"2^Z + delay(Z), Z = 2^X x 0.5",
         [](Graph& g) {
             const int z = g.Product(g.Power2(g.Probe()), g.Value(0.5f));
             return g.Sum(g.Power2(z), g.Delay(z));
         }},
        {"2^X + delay(X), X half a sine, no envelope",
         [](Graph& g) { const int x = g.HalfSine(g.PhaseLoop().phase); return g.Sum(g.Power2(x), g.Delay(x)); }},
    };
}

std::vector<Case> NestedGroups()
{
    return {
        // The inner group holds a delay in its phase loop; the outer delays its entry.
        {"2^E + delay(E), E the entry of a half sine's exit",
         [](Graph& g) {
             const int e = g.Entry(g.Out(g.HalfSine(g.PhaseLoop().phase)));
             return g.Sum(g.Power2(e), g.Delay(e));
         }},
        {"entry(2^X + delay(X)) x 0.5",
         [](Graph& g) {
             const int x = g.HalfSine(g.PhaseLoop().phase);
             return g.Product(g.Entry(g.Out(g.Sum(g.Power2(x), g.Delay(x)))), g.Value(0.5f));
         }},
        {"2^E + delay(E), E the entry of an exit of 2^X + delay(X)",
         [](Graph& g) {
             const int x = g.Probe();
             const int e = g.Entry(g.Out(g.Product(g.Sum(g.Power2(x), g.Delay(x)), g.Value(0.25f))));
             return g.Sum(g.Power2(e), g.Delay(e));
         }},
    };
}

std::vector<Case> DelayChains()
{
    return {
        {"2^X + delay(delay(X))",
         [](Graph& g) { const int x = g.Probe(); return g.Sum(g.Power2(x), g.Delay(g.Delay(x))); }},
        {"2^X + (delay(X) + delay(delay(X)))",
         [](Graph& g) {
             const int x = g.Probe();
             const int first = g.Delay(x);
             return g.Sum(g.Power2(x), g.Sum(first, g.Delay(first)));
         }},
        {"2^delay(X) + delay(delay(X))",
         [](Graph& g) {
             const int first = g.Delay(g.Probe());
             return g.Sum(g.Power2(first), g.Delay(first));
         }},
        {"2^X + delay(delay(delay(X))) x 0.5",
         [](Graph& g) {
             const int x = g.Probe();
             return g.Sum(g.Power2(x), g.Product(g.Delay(g.Delay(g.Delay(x))), g.Value(0.5f)));
         }},
    };
}

// The phase loop read at each of its members, alone and beside a power of each member, the
// member read first (the routine enters the loop there) or the power first.
std::vector<Case> LoopsEnteredAtEachMember()
{
    const std::string names[] = {"delay", "sum", "phase"};
    auto member = [](const Graph::Loop& loop, int which) {
        return which == 0 ? loop.delay : which == 1 ? loop.sum : loop.phase;
    };
    std::vector<Case> cases;
    for (int entered = 0; entered < 3; ++entered) {
        cases.push_back({"the loop's " + names[entered], [=](Graph& g) { return member(g.PhaseLoop(), entered); }});
        for (int power = 0; power < 3; ++power) {
            cases.push_back({"2^" + names[power] + " + " + names[entered], [=](Graph& g) {
                                 const Graph::Loop loop = g.PhaseLoop();
                                 return g.Sum(g.Power2(member(loop, power)), member(loop, entered));
                             }});
            cases.push_back({names[entered] + " + 2^" + names[power], [=](Graph& g) {
                                 const Graph::Loop loop = g.PhaseLoop();
                                 return g.Sum(member(loop, entered), g.Power2(member(loop, power)));
                             }});
        }
    }
    return cases;
}

// A loop through a power: delay(M), A = delay + X, P = 2^A, M = P x 0.25, read at each.
std::vector<Case> LoopsThroughAPower()
{
    struct Loop {
        int delay, sum, power, product;
    };
    auto loop = [](Graph& g) {
        const int delay = g.Delay();
        const int sum = g.Sum(delay, g.Probe());
        const int power = g.Power2(sum);
        const int product = g.Product(power, g.Value(0.25f));
        g.Feed(delay, product);
        return Loop{delay, sum, power, product};
    };
    return {
        {"a loop through a power read at its delay", [=](Graph& g) { return loop(g).delay; }},
        {"a loop through a power read at its sum", [=](Graph& g) { return loop(g).sum; }},
        {"a loop through a power read at its power", [=](Graph& g) { return loop(g).power; }},
        {"a loop through a power read at its product", [=](Graph& g) { return loop(g).product; }},
        {"a loop through a power: sum + power", [=](Graph& g) { const Loop l = loop(g); return g.Sum(l.sum, l.power); }},
        {"a loop through a power: power + sum", [=](Graph& g) { const Loop l = loop(g); return g.Sum(l.power, l.sum); }},
    };
}

// The exits that read a case's top member: one, two, or one beside a mono exit.
enum class Exits { One, Two, WithMono };
const struct {
    Exits exits;
    const char* name;
} kExitRows[] = {
    {Exits::One, "one exit"},
    {Exits::Two, "two exits"},
    {Exits::WithMono, "an exit and a mono exit"},
};

// The mono exit's sample: the four lanes summed in order.
float LaneSum(const Row& row)
{
    float sum = 0.0f;
    for (float lane : row)
        sum = sum + lane;
    return sum;
}

// Runs the case's group with its exits on its top member through the closure thunk (and the
// mono exit's sample), tick by tick beside the model; answers what differs.
std::string RunInFixture(const Shape& shape, Exits exits)
{
    Graph graph;
    const int top = shape(graph);
    std::vector<int> played = {graph.Out(top)};
    if (exits != Exits::One)
        played.push_back(graph.Out(top));

    MessageRecorder rec;
    DynGroup g;
    FixtureHost host{g, {}};
    const std::vector<CInst*> members = Realize(graph, host);
    std::vector<CCodeClosure> closures;
    closures.push_back(g.Pull(members[size_t(played[0])]));
    CInstEynToMono* mono = nullptr;
    if (exits == Exits::WithMono) {
        // The model's second exit stands for the mono exit's routine.
        mono = g.ToMono(members[size_t(top)]);
        mono->BuildCodeRight(g.Unit(), 0);
        if (mono->Count() != 1)
            return "the mono exit adopted no unit";
    } else if (exits == Exits::Two) {
        closures.push_back(g.Pull(members[size_t(played[1])]));
    }
    for (const CCodeClosure& closure : closures)
        if (!closure.code)
            return "no routine";
    g.StartAllVoices();
    WalkModel model(graph);
    Differences differences;
    for (int tick = 0; tick < kTicks; ++tick) {
        for (CStreamProbe* probe : host.probes)
            probe->SetRow(ProbeRow(tick));
        const DWORD stamp = DWORD(tick + 1);
        differences.Compare("first exit", tick, RunClosure(&closures[0], stamp), model.ExitAt(played[0], tick));
        if (exits == Exits::Two)
            differences.Compare("second exit", tick, RunClosure(&closures[1], stamp), model.ExitAt(played[1], tick));
        if (mono) {
            const float sample = mono->GetSampleLeft(stamp, 0);
            differences.Compare("mono exit", tick, Row{sample, 0, 0, 0},
                                Row{LaneSum(model.ExitAt(played[1], tick)), 0, 0, 0});
        }
    }
    if (!model.conflict.empty())
        return "model: " + model.conflict;
    if (!rec.Texts().empty())
        return "message: " + rec.Texts().front();
    return differences.Text();
}

void ExpectCasesPlayAsTheModel(const std::vector<Case>& cases)
{
    for (const Case& c : cases)
        for (const auto& row : kExitRows) {
            SCOPED_TRACE(c.name + ", " + row.name);
            EXPECT_EQ(RunInFixture(c.shape, row.exits), "");
        }
}

}  // namespace

TEST(DynWalkReads, TheModelsPowersReadWhatTheWalkPlaces)
{
    // The model's own walk, on the groups whose reads the walk spells out.
    const struct {
        const char* name;
        Shape shape;
        bool thisTick;
    } cases[] = {
        {"2^X alone", [](Graph& g) { return g.Power2(g.Probe()); }, false},
        {"2^X + X", [](Graph& g) { const int x = g.Probe(); return g.Sum(g.Power2(x), x); }, true},
        {"X + 2^X", [](Graph& g) { const int x = g.Probe(); return g.Sum(x, g.Power2(x)); }, false},
        {"2^X + delay(X)", [](Graph& g) { const int x = g.Probe(); return g.Sum(g.Power2(x), g.Delay(x)); }, true},
        {"2^delay(X)", [](Graph& g) { return g.Power2(g.Delay(g.Probe())); }, true},
        {"2^phase + the loop's delay",
         [](Graph& g) { const Graph::Loop l = g.PhaseLoop(); return g.Sum(g.Power2(l.phase), l.delay); }, true},
        {"the loop's delay + 2^phase",
         [](Graph& g) { const Graph::Loop l = g.PhaseLoop(); return g.Sum(l.delay, g.Power2(l.phase)); }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Graph graph;
        const int top = c.shape(graph);
        const int exit = graph.Out(top);
        WalkModel model(graph);
        int powers = 0;
        for (size_t n = 0; n < graph.nodes.size(); ++n)
            if (graph.nodes[n].kind == Kind::Power2) {
                EXPECT_EQ(model.ReadsThisTick(exit, int(n)), c.thisTick);
                ++powers;
            }
        EXPECT_EQ(powers, 1);
    }
    // 2^X alone reads 0 at the first tick and then X of the tick before.
    Graph graph;
    const int exit = graph.Out(graph.Power2(graph.Probe()));
    WalkModel model(graph);
    EXPECT_EQ(model.ExitAt(exit, 0)[0], 1.0f);
    EXPECT_EQ(model.ExitAt(exit, 1)[0], PowerOfTwo(ProbeRow(0)[0]));
    EXPECT_EQ(model.ExitAt(exit, 2)[0], PowerOfTwo(ProbeRow(1)[0]));
}

TEST(DynWalkReads, APowerReadsThisTicksValueWhereADelayPlacedItsInputFirst)
{
    ExpectCasesPlayAsTheModel({
        {"(2^X + delay(X)) x envelope, X half a sine", SineGroup},
        {"(2^phase + the loop's delay) x envelope", PhaseLoopGroup},
    });
}

TEST(DynWalkReads, APowerBesideOtherConsumersReadsWhatTheWalkPlaces)
{
    ExpectCasesPlayAsTheModel(PowerBesideOtherConsumers());
}

TEST(DynWalkReads, NestedGroupsReadWhatTheirWalksPlace)
{
    ExpectCasesPlayAsTheModel(NestedGroups());
}

TEST(DynWalkReads, DelayChainsPlaceTheirFirstInputForThePower)
{
    ExpectCasesPlayAsTheModel(DelayChains());
}

TEST(DynWalkReads, ALoopEnteredAtEachMemberComputesItsMembersAfterTheirInputs)
{
    ExpectCasesPlayAsTheModel(LoopsEnteredAtEachMember());
    ExpectCasesPlayAsTheModel(LoopsThroughAPower());
}

TEST(DynWalkReads, ThePluginPlaysBothGroupsOfAPowerAndADelayAsTheModel)
{
    // Through the plug-in's entry: one note in a voice unit, its exits into the mix-down (two
    // exits through a poly sum); sample k of the block after the note is tick k of the voice.
    // The group adds the lane frequency times 0, read first: the note-to-voice component
    // announces its unit along that link.
    const struct {
        const char* name;
        Shape shape;
    } groups[] = {
        {"(2^X + delay(X)) x envelope, X half a sine", SineGroup},
        {"(2^phase + the loop's delay) x envelope", PhaseLoopGroup},
    };
    for (const auto& c : groups)
        for (int exits : {1, 2}) {
            SCOPED_TRACE(std::string(c.name) + (exits == 1 ? ", one exit" : ", two exits"));
            Graph graph;
            const int group = c.shape(graph);
            const int top = graph.Sum(group, graph.Product(graph.Add(Kind::Frequency), graph.Value(0.0f)));
            std::vector<int> played;
            for (int e = 0; e < exits; ++e)
                played.push_back(graph.Out(top));

            MessageRecorder rec;
            DynPatch patch;
            PatchHost host{patch};
            const std::vector<CInst*> members = Realize(graph, host);
            if (exits == 1) {
                patch.b.Link(members[size_t(played[0])], 0, patch.ends.mono, 0);
            } else {
                auto* sum = patch.b.Add<CInstAdd>(patch.b.Root(), ToolboxRecord("AddPoly"));
                patch.b.Link(members[size_t(played[0])], 0, sum, 0);
                patch.b.Link(members[size_t(played[1])], 0, sum, 1);
                patch.b.Link(sum, 0, patch.ends.mono, 0);
            }
            LoadedPlugin plugin(patch.Archive());
            ASSERT_NE(plugin.effect, nullptr);
            plugin.Render(256);
            plugin.Midi(0x90, 69, 100);
            const std::vector<float> samples = plugin.Render(kTicks);
            ASSERT_EQ(samples.size(), size_t(kTicks));

            // Lane 0 holds the note; the other lanes' envelopes never start and give 0.
            WalkModel model(graph);
            Differences differences;
            for (int tick = 0; tick < kTicks; ++tick) {
                float expected = 0;
                for (int e : played)
                    expected += model.ExitAt(e, tick)[0];
                differences.Compare("sample", tick, Row{samples[size_t(tick)], 0, 0, 0}, Row{expected, 0, 0, 0});
            }
            EXPECT_EQ(differences.Text(), "");
            EXPECT_TRUE(model.conflict.empty()) << model.conflict;
            for (const std::string& text : rec.Texts())
                EXPECT_EQ(text, "Invalid signature");
        }
}

TEST(DynWalkReads, GeneratedGroupsWithoutAConflictPlayAsTheModel)
{
    // Groups of a few units, each reading one or two others or a probe entry in any order,
    // so that loops close through delays and through powers: half a sum, a product, half a
    // power, a delay, a half; every value stays within -1 and 1. Those where the model finds
    // its reads going round a loop are left out.
    unsigned seed = 4242;
    auto pick = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(n));
    };
    int played = 0;
    for (int group = 0; group < 400; ++group) {
        struct Unit {
            int kind, a, b;
        };
        const int units = 3 + pick(7);
        std::vector<Unit> plan;
        for (int u = 0; u < units; ++u)
            plan.push_back({pick(5), pick(units + 1) - 1, pick(units + 1) - 1});
        const int read = pick(units);
        const Shape shape = [plan, read](Graph& g) {
            const int probe = g.Probe();
            const int half = g.Value(0.5f);
            // Each unit's output; one that reads a later unit reads a product of it with 0.5
            // (fed once that unit is made) or its delay.
            std::vector<int> out(plan.size(), kNone), delays(plan.size(), kNone);
            std::vector<std::pair<int, int>> forward;
            for (size_t u = 0; u < plan.size(); ++u)
                if (plan[u].kind == 3)
                    delays[u] = g.Delay();
            auto in = [&](int v) {
                if (v < 0)
                    return probe;
                if (out[size_t(v)] != kNone)
                    return out[size_t(v)];
                if (delays[size_t(v)] != kNone)
                    return delays[size_t(v)];
                const int later = g.Add(Kind::Mult, kNone, half);
                forward.push_back({later, v});
                return later;
            };
            for (size_t u = 0; u < plan.size(); ++u) {
                const Unit& p = plan[u];
                switch (p.kind) {
                case 0: out[u] = g.Product(g.Sum(in(p.a), in(p.b)), half); break;
                case 1: out[u] = g.Product(in(p.a), in(p.b)); break;
                case 2: out[u] = g.Product(g.Power2(in(p.a)), half); break;
                case 3: out[u] = delays[u]; break;
                default: out[u] = g.Product(in(p.a), half); break;
                }
            }
            for (size_t u = 0; u < plan.size(); ++u)
                if (plan[u].kind == 3)
                    g.Feed(delays[u], in(plan[u].a));
            for (const auto& f : forward)
                g.nodes[size_t(f.first)].in[0] = out[size_t(f.second)];
            return out[size_t(read)];
        };
        Graph graph;
        const int exit = graph.Out(shape(graph));
        WalkModel model(graph);
        for (int tick = 0; tick < 3; ++tick)
            model.ExitAt(exit, tick);
        if (!model.conflict.empty())
            continue;
        ++played;
        SCOPED_TRACE("group " + std::to_string(group));
        EXPECT_EQ(RunInFixture(shape, Exits::One), "");
    }
    EXPECT_GT(played, 100);
}
