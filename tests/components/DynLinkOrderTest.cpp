// Dyn groups played through the plug-in's entry with the links of every member that feeds
// several consumers stored in every order. The live part of each group is a note's phase
// into two sine tables, summed, times an envelope; beside it lies either a DynToMono exit
// that nothing pulls, reading two of the live members and the envelope, or a branch that
// gives no stream for the speed walk's own reasons (a square root without an input read
// twice, a loop through a delay, ...). The group must play exactly what its live part
// alone plays, whatever the order of the links: such a branch answers 2 to the sum's walk
// and takes no part itself, so the sum reads zeros for it; an exit that shares members
// takes nothing from another. A sum whose other input is the square root itself takes no
// part, and the group is silent in every order. The DynToMono's own routine
// plays, pulled by hand, what it plays when it is the only exit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>
#include "components/InstEynADSR.h"
#include "components/InstEynOneOverX.h"
#include "components/InstEynSqrt.h"
#include "components/InstEynTable.h"
#include "components/InstEynToInt.h"
#include "components/InstEynToMono.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "tests/components/DynLinkOrders.h"
#include "tests/components/DynPatch.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SignalMeasures.h"

namespace {

constexpr int kBlock = 256;

// ---- The groups ----

// The live part: the note's phase into a sine table at the phase and one at twice the
// phase, the two summed (`sum`), and the envelope (`envelope`).
struct LivePatch : DynPatch {
    CInst* sine0 = nullptr;
    CInst* sine1 = nullptr;
    CInst* sum = nullptr;
    CInst* envelope = nullptr;

    LivePatch()
    {
        CInst* phase = Phase(FrequencyEntry());
        sine0 = Sine(Op<CInstEynMult>(phase, Value(65536.0f)));
        sine1 = Sine(Op<CInstEynMult>(phase, Value(131072.0f)));
        sum = Op<CInstEynAdd>(sine0, sine1);
        auto* adsr = Dyn<CInstEynADSR>();
        const float times[4] = {0.001f, 0.002f, 0.5f, 0.002f};
        for (int i = 0; i < 4; ++i)
            b.Link(AddNumberBox(b, times[i]), 0, adsr, i);
        envelope = adsr;
    }
    CInst* Sine(CInst* index)
    {
        auto* table = Dyn<CInstEynTable>(nullptr, 172);
        b.Link(Op<CInstEynToInt>(index), 0, table, 0);
        return table;
    }
    // The exit that the mix-down pulls: value times the envelope.
    void PulledExit(CInst* value) { Exit(Op<CInstEynMult>(Op<CInstEynMult>(value, Value(0.25f)), envelope)); }
    // DynToMono(DynMult(DynAdd(sine0, sine1), envelope)), which nothing pulls.
    CInstEynToMono* MonoExit()
    {
        auto* mono = Dyn<CInstEynToMono>();
        b.Link(Op<CInstEynMult>(Op<CInstEynAdd>(sine0, sine1), envelope), 0, mono, 0);
        return mono;
    }
};

// A note held for a while and let go, the left channel until the voice has ended.
struct Played {
    std::vector<float> samples;
    long long tail = -1;  // samples until no voice unit was left; -1: one was
};
Played PlayNote(LoadedPlugin& plugin)
{
    Played played;
    plugin.Render(kBlock);
    plugin.Midi(0x90, 69, 100);
    played.samples = plugin.Render(12 * kBlock);
    plugin.Midi(0x80, 69, 0);
    const std::vector<float> release = plugin.Render(4 * kBlock);
    played.samples.insert(played.samples.end(), release.begin(), release.end());
    played.tail = plugin.RenderUntilNoVoiceUnit(44100);
    return played;
}

Played PlayArchive(const ArchiveBytes& archive)
{
    LoadedPlugin plugin(archive);
    EXPECT_NE(plugin.effect, nullptr);
    if (!plugin.effect)
        return Played();
    return PlayNote(plugin);
}

// Equal as numbers, sample by sample (a sum with a row of zeros may turn -0 into +0); the
// first difference.
std::string FirstDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    if (a.size() != b.size())
        return "lengths " + std::to_string(a.size()) + " and " + std::to_string(b.size());
    for (size_t i = 0; i < a.size(); ++i)
        if (!(a[i] == b[i]))
            return "sample " + std::to_string(i) + ": " + std::to_string(a[i]) + " and " + std::to_string(b[i]);
    return "";
}

// The texts shown, less the load's own.
std::vector<std::string> Shown(const MessageRecorder& rec)
{
    std::vector<std::string> shown;
    for (const std::string& text : rec.Texts())
        if (text != "Invalid signature")
            shown.push_back(text);
    return shown;
}

CInstEynToMono* FindMonoExit(LoadedPlugin& plugin)
{
    CSchematic* level = plugin.Synth().m_pRoot->GetSchematic();
    for (int i = 0; i < level->m_insts.GetSize(); ++i)
        if (auto* mono = dynamic_cast<CInstEynToMono*>(level->m_insts.GetAt(i)))
            return mono;
    return nullptr;
}

// The DynToMono's samples, pulled by hand right after a note-on, with stamps of its own.
std::vector<float> PullMonoExit(LoadedPlugin& plugin, int samples)
{
    std::vector<float> pulled;
    plugin.Render(kBlock);
    plugin.Midi(0x90, 69, 100);
    CInstEynToMono* mono = FindMonoExit(plugin);
    EXPECT_NE(mono, nullptr);
    if (!mono)
        return pulled;
    EXPECT_EQ(mono->Count(), 1) << "the exit adopted the note's unit";
    for (int k = 0; k < samples; ++k)
        pulled.push_back(mono->GetSampleLeft(0x40000000u + UINT(k), 0));
    return pulled;
}

}  // namespace

// The live part alone plays; with a DynToMono beside it that reads two of its members and
// its envelope, the group plays the same samples in every order of the links, the voice
// ends, and nothing is shown.
TEST(DynLinkOrder, AMonoExitSharingMembersTakesNothingFromThePulledExitInAnyOrder)
{
    LivePatch alone;
    alone.PulledExit(alone.sum);
    const Played expected = PlayArchive(alone.Archive());
    ASSERT_GE(expected.tail, 0);
    const double peak = Peak(expected.samples, 0, expected.samples.size());
    // sin x + sin 2x peaks at 1.76, a quarter of that times the envelope's peak (just above 1)
    // and the mix-down's velocity.
    EXPECT_GT(peak, 0.2);
    EXPECT_LT(peak, 0.6);

    LivePatch shared;
    shared.PulledExit(shared.sum);
    shared.MonoExit();
    LinkOrders orders(shared.b.Root()->GetSchematic());
    ASSERT_GE(orders.Fans(), 3) << "the shared members feed both exits";
    const int count = orders.Count(64);
    ASSERT_GE(count, 8);
    for (int n = 0; n < count; ++n) {
        SCOPED_TRACE("link order " + std::to_string(n));
        orders.Apply(n);
        MessageRecorder rec;
        const Played played = PlayArchive(shared.Archive());
        EXPECT_EQ(FirstDifference(played.samples, expected.samples), "")
            << "peak " << Peak(played.samples, 0, played.samples.size()) << ", alone " << peak;
        EXPECT_GE(played.tail, 0) << "the voice ends";
        EXPECT_TRUE(Shown(rec).empty()) << Shown(rec).front();
    }
    orders.Restore();
}

// Pulled by hand, the DynToMono plays in every order of the links what it plays as the only
// exit of the group: its routine holds the members it shares.
TEST(DynLinkOrder, AMonoExitSharingMembersPlaysItsWholeGroupInAnyOrder)
{
    LivePatch lone;
    lone.MonoExit();
    std::vector<float> expected;
    {
        LoadedPlugin plugin(lone.Archive());
        ASSERT_NE(plugin.effect, nullptr);
        expected = PullMonoExit(plugin, 1500);
    }
    ASSERT_GT(Peak(expected, 0, expected.size()), 0.5) << "four lanes of the sum times the envelope";

    LivePatch shared;
    shared.PulledExit(shared.sum);
    shared.MonoExit();
    LinkOrders orders(shared.b.Root()->GetSchematic());
    const int count = orders.Count(16);
    for (int n = 0; n < count; ++n) {
        SCOPED_TRACE("link order " + std::to_string(n));
        orders.Apply(n);
        LoadedPlugin plugin(shared.Archive());
        ASSERT_NE(plugin.effect, nullptr);
        const std::vector<float> pulled = PullMonoExit(plugin, 1500);
        EXPECT_TRUE(pulled.size() == expected.size() &&
                    std::memcmp(pulled.data(), expected.data(), expected.size() * sizeof(float)) == 0)
            << FirstDifference(pulled, expected);
    }
    orders.Restore();
}

namespace {

// A branch that gives no stream with a fresh stamp, for the live sum to add: U is a square
// root without an input.
using DeadBranch = CInst* (*)(LivePatch& p);

// DynAdd(U, U): the first visit of U answers -1, the second 2, so the sum answers 2 and its
// consumer takes part; its own pass finds U without a stream and it takes no slot.
CInst* SumOfOneDeadMemberTwice(LivePatch& p)
{
    CInst* u = p.Dyn<CInstEynSqrt>();
    return p.Op<CInstEynAdd>(u, u);
}
// DynAdd(Sqrt(U), 1/x(U)): 1/x meets U again within the sum's request.
CInst* SumOfTwoPathsFromADeadMember(LivePatch& p)
{
    CInst* u = p.Dyn<CInstEynSqrt>();
    return p.Op<CInstEynAdd>(p.Op<CInstEynSqrt>(u), p.Op<CInstEynOneOverX>(u));
}
// D = DynDelay(DynAdd(D, U)): the request ends at D, which answers 2.
CInst* LoopWithADeadMember(LivePatch& p)
{
    auto* delay = p.Dyn<CInstEynDelay>();
    CInst* sum = p.Op<CInstEynAdd>(delay, p.Dyn<CInstEynSqrt>());
    p.b.Link(sum, 0, delay, 0);
    return delay;
}
// U itself, beside the live sum: the sum of the two answers the live side's speed but
// takes no part, so the exit's product reads zeros for it.
CInst* DeadMemberItself(LivePatch& p) { return p.Dyn<CInstEynSqrt>(); }
// A product of the dead sum and the loop, summed with the live side.
CInst* ProductOfDeadBranches(LivePatch& p)
{
    return p.Op<CInstEynMult>(SumOfOneDeadMemberTwice(p), LoopWithADeadMember(p));
}

}  // namespace

// Each dead branch, added to the live sum before the envelope, adds nothing: the group plays
// the live part's samples in every order of the links.
TEST(DynLinkOrder, ABranchWithoutAStreamBesideTheLiveSumAddsNothingInAnyOrder)
{
    LivePatch alone;
    alone.PulledExit(alone.sum);
    const Played expected = PlayArchive(alone.Archive());
    ASSERT_GE(expected.tail, 0);
    ASSERT_GT(Peak(expected.samples, 0, expected.samples.size()), 0.2);

    const std::vector<float> silence(expected.samples.size(), 0.0f);
    const struct {
        const char* name;
        DeadBranch make;
        bool deadFirst;
        bool live;  // else the sum takes no part and the group is silent
    } rows[] = {
        {"live + DynAdd(U, U)", SumOfOneDeadMemberTwice, false, true},
        {"DynAdd(U, U) + live", SumOfOneDeadMemberTwice, true, true},
        {"live + DynAdd(Sqrt(U), 1/x(U))", SumOfTwoPathsFromADeadMember, false, true},
        {"DynAdd(Sqrt(U), 1/x(U)) + live", SumOfTwoPathsFromADeadMember, true, true},
        {"live + D, D = DynDelay(DynAdd(D, U))", LoopWithADeadMember, false, true},
        {"D + live, D = DynDelay(DynAdd(D, U))", LoopWithADeadMember, true, true},
        {"live + DynAdd(U, U) x D", ProductOfDeadBranches, false, true},
        {"live + U", DeadMemberItself, false, false},
        {"U + live", DeadMemberItself, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        LivePatch patch;
        CInst* dead = row.make(patch);
        patch.PulledExit(row.deadFirst ? patch.Op<CInstEynAdd>(dead, patch.sum) : patch.Op<CInstEynAdd>(patch.sum, dead));
        LinkOrders orders(patch.b.Root()->GetSchematic());
        const int count = orders.Count(24);
        for (int n = 0; n < count; ++n) {
            SCOPED_TRACE("link order " + std::to_string(n));
            orders.Apply(n);
            MessageRecorder rec;
            const Played played = PlayArchive(patch.Archive());
            EXPECT_EQ(FirstDifference(played.samples, row.live ? expected.samples : silence), "")
                << "peak " << Peak(played.samples, 0, played.samples.size());
            EXPECT_GE(played.tail, 0) << "the voice ends";
            EXPECT_TRUE(Shown(rec).empty()) << Shown(rec).front();
        }
        orders.Restore();
    }
}
