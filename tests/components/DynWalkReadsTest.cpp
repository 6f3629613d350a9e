// What each member of a Dyn group reads, tick by tick, against a float32 model of the code
// walk that the group's passes define: a member's inputs' code before its own, input 1
// before input 0, each member's code once, where the walk first reaches it; a power of
// two's code before its input's, so that it reads the input's value of the tick only when
// an earlier consumer had placed the input's code; a delay's code pass its input's, its
// copies after the body. One rule keeps a loop's members after their inputs wherever the
// walk enters the loop: the input walk of a delay or of a power of two that would lead
// back, through members not yet walked, to a member whose code is still to come waits until
// that member's code is placed. The model knows nothing of the code under test. The cases:
// a power of two beside a delay and beside other consumers, delay chains, nested groups,
// and loops entered at each of their members.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>
#include "components/InstEynADSR.h"
#include "components/InstEynAdd.h"
#include "components/InstEynDelay.h"
#include "components/InstEynFloat.h"
#include "components/InstEynMult.h"
#include "components/InstEynPower2.h"
#include "components/InstEynTable.h"
#include "components/InstEynToInt.h"
#include "components/InstEynWrap.h"
#include "tests/components/DynFixture.h"
#include "tests/support/MessageRecorder.h"

namespace {

using Row = std::array<float, 4>;
using Ints = std::array<int, 4>;
using Rows = std::vector<Row>;

// ---- Groups as the cases write them ----

enum class Kind {
    Value,     // DynFloat: row[0] in every lane
    Entry,     // DynIn of a stream that gives `row` at every tick
    Inner,     // DynIn of exit y of group x
    Add,       // x + y
    Mult,      // x * y
    Wrap,      // x - y where x is not less than y
    ToInt,     // x rounded to an integer
    Sine,      // the sine table at the integer x
    Power2,    // 2^x
    Delay,     // x of the tick before
    Envelope,  // DynADSR of the times below, the note on before tick 0
};
struct Spec {
    Kind kind;
    int x = -1;  // input 0, a member of the same group (a group for Inner)
    int y = -1;  // input 1 (an exit of group x for Inner)
    Row row = {};
};
struct GroupSpec {
    std::vector<Spec> members;
    std::vector<int> exits;  // the member each of the group's exits reads
};
struct ExitOf {
    int group;
    int exit;
};

constexpr float kAttack = 0.001f, kDecay = 0.002f, kSustain = 0.5f, kRelease = 0.1f;
constexpr int kTicks = 120;

Spec Value(float v) { return Spec{Kind::Value, -1, -1, {v, v, v, v}}; }
Spec Entry(Row row) { return Spec{Kind::Entry, -1, -1, row}; }
Spec Inner(int group, int exit = 0) { return Spec{Kind::Inner, group, exit, {}}; }
Spec Op(Kind kind, int x, int y = -1) { return Spec{kind, x, y, {}}; }

// ---- The model ----

// A lane of the envelope as its tick computes it in floats, from the stage at the start
// of the tick; no note-off comes.
struct EnvelopeLane {
    float level = 0.0f;
    float stage = 1.5f;
};
float TickEnvelope(EnvelopeLane& lane)
{
    const float a = float(1.0 / (double(kAttack) * 44100.0));
    const float d = float(1.0 / (double(kDecay) * 44100.0));
    const bool attack = lane.stage >= 1.0f && lane.stage < 2.0f;
    const bool decay = lane.stage >= 2.0f && lane.stage < 3.0f;
    const float level = lane.level + (attack ? a : 0.0f) - (decay ? d : 0.0f);
    if (attack && level >= 1.0f)
        lane.stage += 1.0f;
    if (decay && level < kSustain)
        lane.stage += 1.0f;
    lane.level = level;
    return level;
}

float SineEntry(int index)
{
    return float(std::sin((long double)(index & 0xFFFF) * (2.0L * 3.141592653589793L) / 65536.0L));
}

// The routine of each exit: its order of members from the walk, and its block.
class WalkModel {
public:
    explicit WalkModel(const std::vector<GroupSpec>& groups) : m_groups(groups)
    {
        for (size_t g = 0; g < groups.size(); ++g)
            for (size_t e = 0; e < groups[g].exits.size(); ++e) {
                Routine r;
                r.spec = &m_groups[g];
                const size_t n = r.spec->members.size();
                r.f.assign(n, Row{});
                r.n.assign(n, Ints{});
                r.held.assign(n, Row{});
                r.envelope.assign(n, {});
                r.compiled.assign(n, false);
                r.input = groups[g].exits[e];
                Visit(r, r.input);
                m_routines.push_back(r);
                m_index.push_back(ExitOf{int(g), int(e)});
            }
    }
    // Lanes of the exit's result row, tick by tick from the start.
    Rows Run(ExitOf exit, int ticks)
    {
        Rows rows;
        for (int t = 0; t < ticks; ++t)
            rows.push_back(Tick(exit, DWORD(t)));
        return rows;
    }
    // Whether a walk of the exit's routine waited: when not, the walk of the passes alone gave it.
    bool Waited(ExitOf exit) { return Of(exit).waited; }

private:
    struct Open {
        int member;
        bool placed;
        std::vector<int> waiting;
    };
    struct Routine {
        const GroupSpec* spec;
        int input;
        std::vector<int> order;  // the members whose code the body runs, in its order
        std::vector<bool> compiled;
        std::vector<Open> open;
        bool waited = false;
        Rows f;               // float slots
        std::vector<Ints> n;  // integer slots
        Rows held;            // the delays' held rows
        std::vector<std::array<EnvelopeLane, 4>> envelope;
        DWORD stamp = 0xFFFFFFFFu;
        Row result = {};
    };

    Routine& Of(ExitOf exit)
    {
        for (size_t k = 0; k < m_index.size(); ++k)
            if (m_index[k].group == exit.group && m_index[k].exit == exit.exit)
                return m_routines[k];
        return m_routines.front();
    }
    const Spec& SpecOf(const Routine& r, int m) const { return r.spec->members[size_t(m)]; }
    static bool WalksInputAfterItsCode(Kind kind) { return kind == Kind::Power2 || kind == Kind::Delay; }

    void Place(Routine& r, int m)
    {
        r.order.push_back(m);
        for (Open& o : r.open)
            if (o.member == m)
                o.placed = true;
    }
    // The first open walk, in the order the walks opened, whose member's code is not placed
    // and that the walk from m's input reaches through members not walked yet that read
    // their inputs' code of the tick; -1 for none, and for an input walked already.
    int WaitFor(const Routine& r, int m) const
    {
        // The walk of an input walked already does nothing.
        if (SpecOf(r, m).x < 0 || r.compiled[size_t(SpecOf(r, m).x)])
            return -1;
        int first = -1;
        std::vector<bool> seen(r.compiled.size(), false);
        std::vector<int> todo{SpecOf(r, m).x};
        while (!todo.empty()) {
            const int k = todo.back();
            todo.pop_back();
            if (k < 0 || seen[size_t(k)])
                continue;
            seen[size_t(k)] = true;
            if (r.compiled[size_t(k)]) {
                for (size_t o = 0; o < r.open.size(); ++o)
                    if (r.open[o].member == k && !r.open[o].placed && (first < 0 || int(o) < first))
                        first = int(o);
                continue;
            }
            const Spec& s = SpecOf(r, k);
            if (WalksInputAfterItsCode(s.kind) || s.kind == Kind::Inner)
                continue;
            todo.push_back(s.x);
            todo.push_back(s.y);
        }
        return first;
    }
    void InputWalk(Routine& r, int m)
    {
        const int target = WaitFor(r, m);
        if (target < 0) {
            Visit(r, SpecOf(r, m).x);
            return;
        }
        r.waited = true;
        r.open[size_t(target)].waiting.push_back(m);
    }
    void Visit(Routine& r, int m)
    {
        if (m < 0 || r.compiled[size_t(m)])
            return;
        r.compiled[size_t(m)] = true;
        r.open.push_back(Open{m, false, {}});
        const Spec& s = SpecOf(r, m);
        switch (s.kind) {
        case Kind::Add:
        case Kind::Mult:
        case Kind::Wrap:
            Visit(r, s.y);
            Visit(r, s.x);
            Place(r, m);
            break;
        case Kind::ToInt:
        case Kind::Sine:
            Visit(r, s.x);
            Place(r, m);
            break;
        case Kind::Power2:
            Place(r, m);
            InputWalk(r, m);
            break;
        case Kind::Delay:
            r.open.back().placed = true;
            InputWalk(r, m);
            break;
        default:  // leaves and entries: their code reads no member of the group
            Place(r, m);
            break;
        }
        const std::vector<int> waiting = r.open.back().waiting;
        r.open.pop_back();
        for (int w : waiting)
            Visit(r, SpecOf(r, w).x);
    }

    Row Tick(ExitOf exit, DWORD stamp)
    {
        Routine& r = Of(exit);
        if (r.stamp == stamp)
            return r.result;
        r.stamp = stamp;
        for (int m : r.order) {
            const Spec& s = SpecOf(r, m);
            Row& out = r.f[size_t(m)];
            if (s.kind == Kind::Inner) {
                out = Tick(ExitOf{s.x, s.y}, stamp);
                continue;
            }
            const Row x = s.x >= 0 ? r.f[size_t(s.x)] : Row{};
            const Row y = s.y >= 0 ? r.f[size_t(s.y)] : Row{};
            for (size_t lane = 0; lane < 4; ++lane) {
                switch (s.kind) {
                case Kind::Value:
                case Kind::Entry:
                    out[lane] = s.row[lane];
                    break;
                case Kind::Add:
                    out[lane] = x[lane] + y[lane];
                    break;
                case Kind::Mult:
                    out[lane] = x[lane] * y[lane];
                    break;
                case Kind::Wrap:
                    out[lane] = !(x[lane] < y[lane]) ? x[lane] - y[lane] : x[lane];
                    break;
                case Kind::ToInt:
                    r.n[size_t(m)][lane] = int(std::lrint(x[lane]));
                    break;
                case Kind::Sine:
                    out[lane] = SineEntry(r.n[size_t(s.x)][lane]);
                    break;
                case Kind::Power2:
                    out[lane] = float(std::exp2((long double)x[lane]) - 1.0L) + 1.0f;
                    break;
                case Kind::Envelope:
                    out[lane] = TickEnvelope(r.envelope[size_t(m)][lane]);
                    break;
                default:
                    break;
                }
            }
        }
        r.result = r.f[size_t(r.input)];
        // The end passes: every delay's input of the tick into its held row, then every held
        // row into its result.
        const std::vector<Spec>& members = r.spec->members;
        for (size_t m = 0; m < members.size(); ++m)
            if (members[m].kind == Kind::Delay && r.compiled[m])
                r.held[m] = r.f[size_t(members[m].x)];
        for (size_t m = 0; m < members.size(); ++m)
            if (members[m].kind == Kind::Delay && r.compiled[m])
                r.f[m] = r.held[m];
        return r.result;
    }

    std::vector<GroupSpec> m_groups;
    std::vector<Routine> m_routines;
    std::vector<ExitOf> m_index;
};

// ---- The groups as components ----

CInstEynFloat* Constant(DynGroup& g, float value)
{
    CInstEynFloat* member = g.Member<CInstEynFloat>();
    g.FloatSource(value, member, 0);
    return member;
}

CInst* MakeMember(DynGroup& g, const Spec& s, const std::vector<std::vector<CInstEynOut*>>& exits)
{
    switch (s.kind) {
    case Kind::Value:
        return Constant(g, s.row[0]);
    case Kind::Entry:
        return g.In(s.row);
    case Kind::Inner: {
        CInstEynIn* entry = g.Member<CInstEynIn>();
        g.Link(exits[size_t(s.x)][size_t(s.y)], entry, 0);
        return entry;
    }
    case Kind::Add:
        return g.Member<CInstEynAdd>();
    case Kind::Mult:
        return g.Member<CInstEynMult>();
    case Kind::Wrap:
        return g.Member<CInstEynWrap>();
    case Kind::ToInt:
        return g.Member<CInstEynToInt>();
    case Kind::Sine:
        return g.Member<CInstEynTable>(172);
    case Kind::Power2:
        return g.Member<CInstEynPower2>();
    case Kind::Delay:
        return g.Member<CInstEynDelay>();
    case Kind::Envelope: {
        CInstEynADSR* envelope = g.Member<CInstEynADSR>();
        const float times[] = {kAttack, kDecay, kSustain, kRelease};
        for (int i = 0; i < 4; ++i)
            g.FloatSource(times[i], envelope, i);
        return envelope;
    }
    }
    return nullptr;
}

// The groups' members and exits; the exits are made first, so that entries can read them.
std::vector<std::vector<CInstEynOut*>> Build(DynGroup& g, const std::vector<GroupSpec>& groups)
{
    std::vector<std::vector<CInstEynOut*>> exits(groups.size());
    for (size_t k = 0; k < groups.size(); ++k)
        for (size_t e = 0; e < groups[k].exits.size(); ++e)
            exits[k].push_back(g.Out(nullptr));
    for (size_t k = 0; k < groups.size(); ++k) {
        const std::vector<Spec>& specs = groups[k].members;
        std::vector<CInst*> members;
        for (const Spec& s : specs)
            members.push_back(MakeMember(g, s, exits));
        for (size_t m = 0; m < specs.size(); ++m) {
            if (specs[m].kind == Kind::Inner)
                continue;
            if (specs[m].x >= 0)
                g.Link(members[size_t(specs[m].x)], members[m], 0);
            if (specs[m].y >= 0)
                g.Link(members[size_t(specs[m].y)], members[m], 1);
        }
        for (size_t e = 0; e < groups[k].exits.size(); ++e)
            g.Link(members[size_t(groups[k].exits[e])], exits[k][e], 0);
    }
    return exits;
}

// The first tick at which a lane leaves the expected rows by more than the rounding of
// the tables and of the power's instruction; "" when none does.
std::string FirstDifference(const Rows& got, const Rows& want)
{
    for (size_t t = 0; t < want.size(); ++t)
        for (size_t lane = 0; lane < 4; ++lane)
            if (!(std::fabs(got[t][lane] - want[t][lane]) <= 1e-5f))
                return "tick " + std::to_string(t) + " lane " + std::to_string(lane) + ": " +
                       std::to_string(got[t][lane]) + " where " + std::to_string(want[t][lane]) + " is expected";
    return "";
}

// Pulls the exits in the order given, then ticks all of them at each stamp with the note on
// in every lane: the rows of each exit.
std::vector<Rows> Play(const std::vector<GroupSpec>& groups, const std::vector<ExitOf>& pulled)
{
    MessageRecorder rec;
    DynGroup g;
    const std::vector<std::vector<CInstEynOut*>> exits = Build(g, groups);
    std::vector<CCodeClosure> closures;
    for (const ExitOf& e : pulled) {
        closures.push_back(g.Pull(exits[size_t(e.group)][size_t(e.exit)]));
        EXPECT_NE(closures.back().code, 0u) << "exit " << e.exit << " of group " << e.group;
    }
    std::vector<Rows> rows(pulled.size());
    for (const CCodeClosure& closure : closures)
        if (closure.code == 0)
            return rows;
    g.StartAllVoices();
    for (int t = 0; t < kTicks; ++t)
        for (size_t k = 0; k < closures.size(); ++k)
            rows[k].push_back(RunClosure(&closures[k], DWORD(1000 + t)));
    EXPECT_TRUE(rec.Texts().empty()) << rec.Texts().front();
    return rows;
}

// Each pulled exit's rows against the model's. With walkAlone, the model must have needed
// no wait: its rows are those of the walk of the passes.
void ExpectTheWalksReads(const std::vector<GroupSpec>& groups, const std::vector<ExitOf>& pulled, bool walkAlone)
{
    const std::vector<Rows> got = Play(groups, pulled);
    WalkModel model(groups);
    for (size_t k = 0; k < pulled.size(); ++k) {
        SCOPED_TRACE("exit " + std::to_string(pulled[k].exit) + " of group " + std::to_string(pulled[k].group));
        if (walkAlone)
            EXPECT_FALSE(model.Waited(pulled[k]));
        ASSERT_EQ(got[k].size(), size_t(kTicks));
        EXPECT_EQ(FirstDifference(got[k], model.Run(pulled[k], kTicks)), "");
    }
}

// ---- The members of the cases ----

// A phase in cycles that grows by `steps` a tick and wraps at 1 (members 0-4: its delay, the
// steps, the sum, the wrap, 1.0), in table steps (5, 6), then half the sine there (7-10,
// member 10 is the half sine).
constexpr int kPhase = 3, kHalfSine = 10;
std::vector<Spec> HalfSine(Row steps)
{
    return {
        Op(Kind::Delay, 3),    // 0
        Entry(steps),          // 1
        Op(Kind::Add, 0, 1),   // 2
        Op(Kind::Wrap, 2, 4),  // 3
        Value(1.0f),           // 4
        Op(Kind::Mult, 3, 6),  // 5
        Value(65536.0f),       // 6
        Op(Kind::ToInt, 5),    // 7
        Op(Kind::Sine, 7),     // 8
        Value(0.5f),           // 9
        Op(Kind::Mult, 8, 9),  // 10
    };
}
const Row kSlowSteps = {0.003f, 0.007f, 0.011f, 0.019f};
const Row kPhaseSteps = {0.01f, 0.013f, 0.021f, 0.037f};

// Appends the member; answers its index.
int Add(std::vector<Spec>& m, Spec s)
{
    m.push_back(s);
    return int(m.size()) - 1;
}

// X = half a sine, exit = (Power2(X) + delay(X)) x envelope: the sum walks the delay first,
// whose code pass places X, so the power reads X of the tick. Exits on the product and on
// the sum.
GroupSpec PowerBesideTheDelayOfASine()
{
    std::vector<Spec> m = HalfSine(kSlowSteps);
    const int power = Add(m, Op(Kind::Power2, kHalfSine));
    const int delay = Add(m, Op(Kind::Delay, kHalfSine));
    const int sum = Add(m, Op(Kind::Add, power, delay));
    const int envelope = Add(m, Spec{Kind::Envelope});
    const int product = Add(m, Op(Kind::Mult, sum, envelope));
    return GroupSpec{m, {product, sum}};
}

// acc = wrap(delay(acc) + step, 1), exit = (Power2(acc) + delay(acc)) x envelope: the sum
// walks the delay first and enters the loop there; the power reads acc of the tick.
GroupSpec PowerOfAPhaseBesideItsDelay()
{
    std::vector<Spec> m = HalfSine(kPhaseSteps);
    m.resize(5);
    const int power = Add(m, Op(Kind::Power2, kPhase));
    const int sum = Add(m, Op(Kind::Add, power, 0));
    const int envelope = Add(m, Spec{Kind::Envelope});
    const int product = Add(m, Op(Kind::Mult, sum, envelope));
    return GroupSpec{m, {product, sum}};
}

}  // namespace

TEST(DynWalkReads, APowerBesideADelayThatPlacedItsInputReadsTheInputOfTheTick)
{
    // With the product's exit alone, and with the sum's exit beside it, pulled after it or
    // before it: each exit lays the members out in a routine of its own.
    const struct {
        const char* name;
        GroupSpec (*group)();
    } groups[] = {
        {"half a sine beside its delay", &PowerBesideTheDelayOfASine},
        {"a phase beside its delay, the loop entered at the delay", &PowerOfAPhaseBesideItsDelay},
    };
    const struct {
        const char* name;
        std::vector<ExitOf> pulled;
    } exits[] = {
        {"one exit", {{0, 0}}},
        {"two exits", {{0, 0}, {0, 1}}},
        {"two exits, the sum's pulled first", {{0, 1}, {0, 0}}},
    };
    for (const auto& group : groups)
        for (const auto& e : exits) {
            SCOPED_TRACE(std::string(group.name) + ", " + e.name);
            GroupSpec spec = group.group();
            if (e.pulled.size() == 1)
                spec.exits.resize(1);
            ExpectTheWalksReads({spec}, e.pulled, true);
        }
}
