// What each member of a Dyn group reads, tick by tick, against a float32 model of the code
// walk that the group's passes define: a member's inputs' code before its own, input 1
// before input 0, each member's code once, where the walk first reaches it; a power of
// two's code before its input's, so that it reads the input's value of the tick only when
// an earlier consumer had placed the input's code; a delay's code pass its input's, its
// copies after the body. Every other member reads its inputs' values of the tick wherever
// the walk entered a loop: the routine runs each member's code where the walk placed it or,
// where an input it reads comes later, right after the last such input. Where those reads
// go round a loop that no delay or power closes, the walk's read of the tick before stays;
// where they and a power's read of the tick cannot all hold, the power reads its input of
// the tick before. The model knows nothing of the code under test. The cases: a power
// beside a delay and beside other consumers, delay chains, nested groups, and loops entered
// at each of their members.
#include <gtest/gtest.h>

#include <algorithm>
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

// The routine of each exit: the order of its members' code, and its block.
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
                r.placedAt.assign(n, 0);
                // A value's slot holds it from the data pass on.
                for (size_t m = 0; m < n; ++m)
                    if (r.spec->members[m].kind == Kind::Value)
                        r.f[m] = r.spec->members[m].row;
                r.input = groups[g].exits[e];
                Visit(r, r.input);
                Reorder(r);
                m_routines.push_back(r);
                m_index.push_back(ExitOf{int(g), int(e)});
            }
    }
    // Lanes of the exits' result rows, tick by tick from the start, the exits called in
    // turn at each tick.
    std::vector<Rows> Run(const std::vector<ExitOf>& exits, int ticks)
    {
        std::vector<Rows> rows(exits.size());
        for (int t = 0; t < ticks; ++t)
            for (size_t k = 0; k < exits.size(); ++k)
                rows[k].push_back(Tick(exits[k], DWORD(t)));
        return rows;
    }
    // Whether the routine's order is not the walk's: when it is, the walk alone gave it.
    bool Reordered(ExitOf exit) { return Of(exit).reordered; }

private:
    struct Routine {
        const GroupSpec* spec;
        int input;
        std::vector<int> walked;    // the members with code, in the order the walk placed it
        std::vector<int> placedAt;  // a member's place in walked, from 1; 0 for none
        std::vector<int> order;     // the members whose code the body runs, in its order
        std::vector<bool> compiled;
        bool reordered = false;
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

    // Members without code: a value's slot holds it, a delay's copies come after the body.
    static bool HasCode(Kind kind) { return kind != Kind::Value && kind != Kind::Delay; }
    void Place(Routine& r, int m)
    {
        if (!HasCode(SpecOf(r, m).kind))
            return;
        r.walked.push_back(m);
        r.placedAt[size_t(m)] = int(r.walked.size());
    }
    void Visit(Routine& r, int m)
    {
        if (m < 0 || r.compiled[size_t(m)])
            return;
        r.compiled[size_t(m)] = true;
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
            Visit(r, s.x);
            break;
        case Kind::Delay:
            Visit(r, s.x);
            break;
        default:  // leaves and entries: their code reads no member of the group
            Place(r, m);
            break;
        }
    }

    // Whether `from` reads `to` through reads of the tick alone: members' that are not powers.
    bool LeadsTo(const Routine& r, int from, int to) const
    {
        std::vector<int> todo{from};
        std::vector<bool> seen(r.compiled.size(), false);
        while (!todo.empty()) {
            const int k = todo.back();
            todo.pop_back();
            if (k == to)
                return true;
            if (k < 0 || seen[size_t(k)] || r.placedAt[size_t(k)] == 0)
                continue;
            seen[size_t(k)] = true;
            const Spec& s = SpecOf(r, k);
            if (s.kind == Kind::Power2 || s.kind == Kind::Inner)
                continue;
            todo.push_back(s.x);
            todo.push_back(s.y);
        }
        return false;
    }
    // The inputs m must find computed in the tick: a power's where the walk placed it first;
    // every other member's, unless the walk read it before it computed and it reads m again
    // through reads of the tick alone (a loop that no delay or power closes).
    std::vector<int> Required(const Routine& r, int m) const
    {
        const Spec& s = SpecOf(r, m);
        std::vector<int> inputs;
        if (s.kind == Kind::Inner || s.kind == Kind::Entry || s.kind == Kind::Envelope || s.kind == Kind::Value)
            return inputs;
        for (int x : {s.y, s.x}) {
            if (x < 0 || x == m || r.placedAt[size_t(x)] == 0)
                continue;
            const bool before = r.placedAt[size_t(x)] < r.placedAt[size_t(m)];
            if (s.kind == Kind::Power2 ? before : before || !LeadsTo(r, x, m))
                inputs.push_back(x);
        }
        return inputs;
    }
    // Each member where the walk placed it, or right after the last input it must read of
    // the tick; of the members ready at once, the one the walk placed first. Where the reads
    // still go round a loop, it passes a power's read: the power on it that the walk placed
    // first reads its input of the tick before.
    void Reorder(Routine& r)
    {
        std::vector<bool> done(r.compiled.size(), false);
        size_t available = 0;
        auto ready = [&](int m) {
            for (int x : Required(r, m))
                if (!done[size_t(x)])
                    return false;
            return true;
        };
        while (r.order.size() < r.walked.size()) {
            bool emitted = false;
            for (size_t k = 0; k < available && !emitted; ++k) {
                const int m = r.walked[k];
                if (!done[size_t(m)] && ready(m)) {
                    done[size_t(m)] = true;
                    r.order.push_back(m);
                    emitted = true;
                }
            }
            if (emitted)
                continue;
            if (available < r.walked.size()) {
                ++available;
                continue;
            }
            // Round a loop from the first member left.
            int m = -1;
            for (int w : r.walked)
                if (!done[size_t(w)]) {
                    m = w;
                    break;
                }
            std::vector<int> trail;
            while (std::find(trail.begin(), trail.end(), m) == trail.end()) {
                trail.push_back(m);
                for (int x : Required(r, m))
                    if (!done[size_t(x)]) {
                        m = x;
                        break;
                    }
            }
            trail.erase(trail.begin(), std::find(trail.begin(), trail.end(), m));
            int power = -1, first = -1;
            for (int t : trail) {
                if (SpecOf(r, t).kind == Kind::Power2 && (power < 0 || r.placedAt[size_t(t)] < r.placedAt[size_t(power)]))
                    power = t;
                if (first < 0 || r.placedAt[size_t(t)] < r.placedAt[size_t(first)])
                    first = t;
            }
            const int chosen = power >= 0 ? power : first;
            done[size_t(chosen)] = true;
            r.order.push_back(chosen);
        }
        r.reordered = r.order != r.walked;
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

// Each pulled exit's rows against the model's; answers them. With walkAlone, the model must
// not have moved any member's code: its rows are those of the walk of the passes alone.
std::vector<Rows> ExpectTheWalksReads(const std::vector<GroupSpec>& groups, const std::vector<ExitOf>& pulled,
                                      bool walkAlone)
{
    const std::vector<Rows> got = Play(groups, pulled);
    WalkModel model(groups);
    const std::vector<Rows> want = model.Run(pulled, kTicks);
    for (size_t k = 0; k < pulled.size(); ++k) {
        SCOPED_TRACE("exit " + std::to_string(pulled[k].exit) + " of group " + std::to_string(pulled[k].group));
        if (walkAlone)
            EXPECT_FALSE(model.Reordered(pulled[k]));
        EXPECT_EQ(got[k].size(), size_t(kTicks));
        if (got[k].size() == size_t(kTicks))
            EXPECT_EQ(FirstDifference(got[k], want[k]), "");
    }
    return got;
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

TEST(DynMemberReads, APowerBesideADelayThatPlacedItsInputReadsTheInputOfTheTick)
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

namespace {

// The half sine, then the members that `more` appends reading it; the exit reads the last.
using Appender = int (*)(std::vector<Spec>& m, int x);
GroupSpec OnHalfSine(Appender more)
{
    std::vector<Spec> m = HalfSine(kSlowSteps);
    const int last = more(m, kHalfSine);
    return GroupSpec{m, {last}};
}

}  // namespace

TEST(DynMemberReads, APowerReadsWhatTheWalkGivesItBesideOtherConsumersAndDelayChains)
{
    // x is the half sine. A power reads x of the tick where an earlier consumer placed x's
    // code, a delay's pass included, and x of the tick before otherwise.
    const struct {
        const char* name;
        Appender more;
    } cases[] = {
        {"the power walked before the delay: delay(x) + power(x)",
         [](std::vector<Spec>& m, int x) {
             const int d = Add(m, Op(Kind::Delay, x));
             return Add(m, Op(Kind::Add, d, Add(m, Op(Kind::Power2, x))));
         }},
        {"the power beside x itself: power(x) + x",
         [](std::vector<Spec>& m, int x) { return Add(m, Op(Kind::Add, Add(m, Op(Kind::Power2, x)), x)); }},
        {"the delay of a product of x places x: power(x) + delay(x * 2)",
         [](std::vector<Spec>& m, int x) {
             const int p = Add(m, Op(Kind::Power2, x));
             const int d = Add(m, Op(Kind::Delay, Add(m, Op(Kind::Mult, x, Add(m, Value(2.0f))))));
             return Add(m, Op(Kind::Add, p, d));
         }},
        {"two powers of x: the one walked second reads x of the tick",
         [](std::vector<Spec>& m, int x) {
             const int p = Add(m, Op(Kind::Power2, x));
             return Add(m, Op(Kind::Add, p, Add(m, Op(Kind::Power2, x))));
         }},
        {"a power of half a power of x, beside a delay of x",
         [](std::vector<Spec>& m, int x) {
             const int inner = Add(m, Op(Kind::Power2, x));
             const int outer = Add(m, Op(Kind::Power2, Add(m, Op(Kind::Mult, inner, Add(m, Value(0.5f))))));
             return Add(m, Op(Kind::Add, outer, Add(m, Op(Kind::Delay, x))));
         }},
        {"a power of a delay of x beside a delay of x",
         [](std::vector<Spec>& m, int x) {
             const int p = Add(m, Op(Kind::Power2, Add(m, Op(Kind::Delay, x))));
             return Add(m, Op(Kind::Add, p, Add(m, Op(Kind::Delay, x))));
         }},
        {"a chain of two delays places x: power(x) + delay(delay(x))",
         [](std::vector<Spec>& m, int x) {
             const int p = Add(m, Op(Kind::Power2, x));
             const int d = Add(m, Op(Kind::Delay, Add(m, Op(Kind::Delay, x))));
             return Add(m, Op(Kind::Add, p, d));
         }},
        {"a chain of three delays read at its end, the power walked first",
         [](std::vector<Spec>& m, int x) {
             const int d = Add(m, Op(Kind::Delay, Add(m, Op(Kind::Delay, Add(m, Op(Kind::Delay, x))))));
             return Add(m, Op(Kind::Add, d, Add(m, Op(Kind::Power2, x))));
         }},
        {"a chain of delays of a power: power(x) + delay(delay(power(x)))",
         [](std::vector<Spec>& m, int x) {
             const int p = Add(m, Op(Kind::Power2, x));
             const int inner = Add(m, Op(Kind::Power2, x));
             const int d = Add(m, Op(Kind::Delay, Add(m, Op(Kind::Delay, inner))));
             return Add(m, Op(Kind::Add, p, d));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectTheWalksReads({OnHalfSine(c.more)}, {{0, 0}}, true);
    }
}

TEST(DynMemberReads, NestedGroupsEachReadWhatTheWalkOfTheirOwnRoutineGives)
{
    // The inner group: (power(x) + delay(x)) of the half sine. The outer group reads it
    // through an entry e: power(e / 4) + delay(e / 4), or twice, beside a loop of its own.
    GroupSpec inner = OnHalfSine([](std::vector<Spec>& m, int x) {
        const int p = Add(m, Op(Kind::Power2, x));
        return Add(m, Op(Kind::Add, p, Add(m, Op(Kind::Delay, x))));
    });
    std::vector<Spec> beside = {Inner(1)};
    const int quarter = Add(beside, Op(Kind::Mult, 0, Add(beside, Value(0.25f))));
    const int power = Add(beside, Op(Kind::Power2, quarter));
    Add(beside, Op(Kind::Add, power, Add(beside, Op(Kind::Delay, quarter))));
    std::vector<Spec> twice = HalfSine(kPhaseSteps);
    twice.resize(5);
    const int e1 = Add(twice, Inner(1)), e2 = Add(twice, Inner(1));
    const int entries = Add(twice, Op(Kind::Add, e1, e2));
    Add(twice, Op(Kind::Add, Add(twice, Op(Kind::Power2, kPhase)), Add(twice, Op(Kind::Mult, entries, 0))));
    const struct {
        const char* name;
        std::vector<Spec> outer;
    } cases[] = {
        {"a power of the entry beside a delay of it", beside},
        {"two entries of it, a power of a phase loop beside", twice},
    };
    for (const auto& c : cases)
        for (bool innerFirst : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (innerFirst ? ", the inner exit pulled first" : ""));
            const std::vector<GroupSpec> groups = {GroupSpec{c.outer, {int(c.outer.size()) - 1}}, inner};
            ExpectTheWalksReads(groups, innerFirst ? std::vector<ExitOf>{{1, 0}, {0, 0}} : std::vector<ExitOf>{{0, 0}},
                                true);
        }
}

namespace {

// A loop read at its member `target` with the walk entering it at `entry`: the exit reads
// target + entry x 0, whose sum walks entry x 0 first.
struct Loop {
    const char* name;
    std::vector<Spec> members;
    std::vector<int> loop;  // its members
};
GroupSpec Entered(const Loop& loop, int target, int entry)
{
    std::vector<Spec> m = loop.members;
    const int zero = Add(m, Value(0.0f));
    const int probe = Add(m, Op(Kind::Mult, entry, zero));
    const int sum = Add(m, Op(Kind::Add, target, probe));
    return GroupSpec{m, {sum}};
}

}  // namespace

TEST(DynMemberReads, ALoopGivesEachMemberTheSameValuesWhereverTheWalkEntersIt)
{
    // Each member of each loop read with the walk entering the loop at each member: the
    // rows of a member are those of the model, and the same for every entry.
    const Loop loops[] = {
        // 0 delay(3), 2 = 0 + steps, 3 = wrap(2, 1).
        {"a phase", [] {
             std::vector<Spec> m = HalfSine(kPhaseSteps);
             m.resize(5);
             return m;
         }(), {0, 2, 3}},
        // 0 delay(3), 2 = 0 + 8, 3 = wrap(2, 1), 5 = power(3), 7 = 5 x 1/4, 8 = steps x 7:
        // the power in the loop reads the phase of the tick before, wherever the walk enters.
        {"a phase whose step is scaled by a power of it", [] {
             std::vector<Spec> m = HalfSine(kPhaseSteps);
             m.resize(5);
             const int power = Add(m, Op(Kind::Power2, kPhase));
             const int scaled = Add(m, Op(Kind::Mult, 1, Add(m, Op(Kind::Mult, power, Add(m, Value(0.25f))))));
             m[2] = Op(Kind::Add, 0, scaled);
             return m;
         }(), {0, 2, 3, 5, 7, 8}},
        // No delay: 0 = power(1), 1 = 3 / 2, 2 = 0 + steps, 3 = wrap(2, 2).
        {"a loop through a power alone",
         {Op(Kind::Power2, 1), Op(Kind::Mult, 3, 4), Op(Kind::Add, 0, 5), Op(Kind::Wrap, 2, 6), Value(0.5f),
          Entry(kPhaseSteps), Value(2.0f)},
         {0, 1, 2, 3}},
        // 0 = delay(1), 1 = delay(2), 2 = 0 + steps.
        {"a loop through a chain of two delays",
         {Op(Kind::Delay, 1), Op(Kind::Delay, 2), Op(Kind::Add, 0, 3), Entry(kPhaseSteps)},
         {0, 1, 2}},
    };
    for (const Loop& loop : loops) {
        for (int target : loop.loop) {
            std::vector<Rows> rows;
            for (int entry : loop.loop) {
                SCOPED_TRACE(std::string(loop.name) + ": member " + std::to_string(target) +
                             ", the walk entering at member " + std::to_string(entry));
                rows.push_back(ExpectTheWalksReads({Entered(loop, target, entry)}, {{0, 0}}, false)[0]);
                if (rows.size() > 1)
                    EXPECT_EQ(FirstDifference(rows.back(), rows.front()), "")
                        << "against the walk entering at member " << loop.loop.front();
            }
        }
    }
}

TEST(DynMemberReads, APowerInALoopEnteredBesideItsDelayReadsWhatTheLoopAllows)
{
    // m = power(a) + delay(a), a = wrap(m x 1/4 + steps, 1): the walk enters the loop at m
    // and reaches the power before the delay. a must come after m, and m reads the power of
    // the tick, so the power reads a of the tick before. Beside it the same with the delay
    // walked first, where the walk alone would have placed a for the power; and a power
    // beside the loop, read after it.
    // With m = delay(power(a)) + delay(a), the power reads a of the tick: m needs it only
    // through a delay, so the power's code can follow a's.
    const struct {
        const char* name;
        bool delayFirst;
        bool powerBeside;
        bool powerDelayed;
    } cases[] = {
        {"the power walked first", false, false, false},
        {"the delay walked first", true, false, false},
        {"a power of the loop beside it", true, true, false},
        {"the power read through a delay", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Spec> m = {Spec{},       Op(Kind::Power2, 4), Op(Kind::Delay, 4),   Value(0.25f),
                               Op(Kind::Wrap, 7, 8), Op(Kind::Mult, 0, 3), Entry(kSlowSteps), Op(Kind::Add, 5, 6),
                               Value(1.0f)};
        const int power = c.powerDelayed ? Add(m, Op(Kind::Delay, 1)) : 1;
        m[0] = c.delayFirst ? Op(Kind::Add, power, 2) : Op(Kind::Add, 2, power);
        int exit = 0;
        if (c.powerBeside)
            exit = Add(m, Op(Kind::Add, Add(m, Op(Kind::Power2, 4)), 0));
        ExpectTheWalksReads({GroupSpec{m, {exit}}}, {{0, 0}}, false);
    }
}

TEST(DynMemberReads, GeneratedGroupsWithLoopsPlayAsTheModel)
{
    // Groups of a few units, each reading one or two others or the entry, in any order, so
    // that loops close through delays, through powers or through neither: half a sum, a
    // product, half a power, a delay, a half. Every value stays within -1 and 1.
    enum Unit { kHalfSum, kProduct, kHalfPower, kDelay, kHalf, kUnitKinds };
    unsigned seed = 20261;
    auto pick = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 16) % unsigned(n));
    };
    for (int group = 0; group < 200; ++group) {
        const int units = 3 + pick(6);
        // Member 0 the entry, 1 the half; unit u's output is member 2 + 2u, its helper 3 + 2u.
        std::vector<Spec> m = {Entry({0.3f, -0.6f, 0.8f, -0.2f}), Value(0.5f)};
        auto output = [&](int unit) { return unit < 0 ? 0 : 2 + 2 * unit; };
        for (int u = 0; u < units; ++u) {
            const int a = output(pick(units + 1) - 1), b = output(pick(units + 1) - 1);
            const int helper = 3 + 2 * u;
            switch (pick(kUnitKinds)) {
            case kHalfSum:
                m.push_back(Op(Kind::Mult, helper, 1));
                m.push_back(Op(Kind::Add, a, b));
                break;
            case kProduct:
                m.push_back(Op(Kind::Mult, a, b));
                m.push_back(Value(0.0f));
                break;
            case kHalfPower:
                m.push_back(Op(Kind::Mult, helper, 1));
                m.push_back(Op(Kind::Power2, a));
                break;
            case kDelay:
                m.push_back(Op(Kind::Delay, a));
                m.push_back(Value(0.0f));
                break;
            default:
                m.push_back(Op(Kind::Mult, a, 1));
                m.push_back(Value(0.0f));
                break;
            }
        }
        SCOPED_TRACE("group " + std::to_string(group));
        ExpectTheWalksReads({GroupSpec{m, {output(pick(units))}}}, {{0, 0}}, false);
    }
}
