// The speeds that a compiled group's members answer within a build, against a walk of the
// speed rules written here from them: a pass asks with a fresh stamp, a member answers its
// inputs' speeds for the same stamp, and one reached a second time within the request
// answers 2. A group whose no-stream member feeds two paths plays both; generated groups
// (shared members, members without a stream, saws and the two-input operators, loops
// through a delay, module ports, a nested group behind an entry) answer every request as
// the walk does and play, through edits, bit for bit what builds that walk every request in
// full play.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>
#include "components/InstEynADSR.h"
#include "components/InstEynAdd.h"
#include "components/InstEynDelay.h"
#include "components/InstEynFloat.h"
#include "components/InstEynFreqToTableIndex.h"
#include "components/InstEynIn.h"
#include "components/InstEynMult.h"
#include "components/InstEynOneOverX.h"
#include "components/InstEynOut.h"
#include "components/InstEynSaw.h"
#include "components/InstEynSqrt.h"
#include "components/InstEynTable.h"
#include "components/InstEynToInt.h"
#include "components/InstEynToMono.h"
#include "components/InstEynWrap.h"
#include "components/tables/WaveTables.h"
#include "engine/InstAllIn.h"
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "engine/codegen/EngineMutex.h"
#include "tests/components/DynLinkOrders.h"
#include "tests/components/DynPatch.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/SignalMeasures.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr int kBlock = 256;

// ---- The walk of the speed rules ----

// One request: the members it reached so far.
class PlainWalk {
public:
    // What the producer answers: 2 for the members that answer 2 to every stamp; a member
    // that walks on answers 2 when reached before, else from its inputs.
    short From(CInst* producer)
    {
        if (dynamic_cast<CInstEynIn*>(producer) || dynamic_cast<CInstEynOut*>(producer) ||
            dynamic_cast<CInstEynToMono*>(producer) || dynamic_cast<CInstEynADSR*>(producer) ||
            dynamic_cast<CInstEynFloat*>(producer))
            return 2;
        const bool both = dynamic_cast<CInstEyn21*>(producer) != nullptr;
        const bool saw = dynamic_cast<CInstEynSaw*>(producer) != nullptr;
        if (!both && !saw && !dynamic_cast<CInstEynOneInput*>(producer))
            return -1;
        if (!m_reached.insert(producer).second)
            return 2;
        const short s0 = Input(producer, 0);
        if (!both && !saw)
            return s0;
        // The two-input operators, like the saw, answer the larger speed: -1 only when both
        // inputs answer -1.
        const short s1 = Input(producer, 1);
        return s0 > s1 ? s0 : s1;
    }

private:
    // The input's first link, through module outputs and input ports to its producer.
    short Input(CInst* member, int i)
    {
        CInstInput* in = member->GetInput(i);
        while (in && in->GetLinkCount() > 0) {
            CInstOutput* out = in->GetLink(0)->m_pInstOutput;
            CInst* owner = out ? out->m_pOwner : nullptr;
            if (auto* module = dynamic_cast<CInstModule*>(owner)) {
                in = module->InnerInputFor(out->m_index);
            } else if (auto* port = dynamic_cast<CInstAllIn*>(owner)) {
                in = port->m_pModule->m_inputs.GetAt(port->m_inIndex);
            } else {
                return owner ? From(owner) : short(-1);
            }
        }
        return -1;
    }

    std::set<const CInst*> m_reached;
};

// Every speed answered to a pass or an exit within a build, checked against the walk.
struct Answers {
    int count = 0;
    int wrong = 0;
    std::string first;
    std::vector<std::pair<const CInstEynBase*, short>> seen;
};
Answers* g_answers = nullptr;

void CheckAnswer(CInstEynBase* member, short speed)
{
    if (!g_answers)
        return;
    ++g_answers->count;
    g_answers->seen.emplace_back(member, speed);
    PlainWalk walk;
    const short expected = walk.From(member);
    if (expected != speed && g_answers->wrong++ == 0)
        g_answers->first = std::string(member->GetClassName()) + " answered " + std::to_string(speed) +
                           ", the walk " + std::to_string(expected);
}

// The answers of a scope, checked; the builds walk in full or not.
class CheckedAnswers {
public:
    explicit CheckedAnswers(bool inFull)
    {
        g_answers = &m_answers;
        CInstEynBase::SetSpeedAnswerHook(&CheckAnswer);
        CInstEynBase::SetSpeedWalksInFull(inFull);
    }
    ~CheckedAnswers()
    {
        CInstEynBase::SetSpeedWalksInFull(false);
        CInstEynBase::SetSpeedAnswerHook(nullptr);
        g_answers = nullptr;
    }
    const Answers& Get() const { return m_answers; }

private:
    Answers m_answers;
};

// ---- Patches ----

// With the saws' note tables and records for the ports of Dyn values and poly streams.
struct Patch : DynPatch {
    Patch()
    {
        BuildNoteSawTablesOnce();
        b.RegisterPortRecords({"dynInput", "dynOutput", "polyBipolarInput", "polyBipolarOutput"});
    }
};

// The members of the loaded schematic, level by level in their order: the same in every
// instance loaded from one archive.
void CollectMembers(CInstModule* level, std::vector<CInstEynBase*>& members)
{
    CSchematic* schematic = level->GetSchematic();
    for (int i = 0; i < schematic->m_insts.GetSize(); ++i) {
        CInst* inst = schematic->m_insts.GetAt(i);
        if (auto* member = dynamic_cast<CInstEynBase*>(inst))
            members.push_back(member);
        else if (auto* module = dynamic_cast<CInstModule*>(inst))
            CollectMembers(module, members);
    }
}

std::vector<CInstEynBase*> MembersOf(LoadedPlugin& plugin)
{
    std::vector<CInstEynBase*> members;
    CollectMembers(plugin.Synth().m_pRoot, members);
    return members;
}

// Plays a chord, holds it for a few blocks and lets it go: the left channel.
std::vector<float> PlayChord(LoadedPlugin& plugin, std::initializer_list<int> keys)
{
    for (int key : keys)
        plugin.Midi(0x90, key, 100);
    std::vector<float> played = plugin.Render(4 * kBlock);
    for (int key : keys)
        plugin.Midi(0x80, key, 0);
    const std::vector<float> tail = plugin.Render(2 * kBlock);
    played.insert(played.end(), tail.begin(), tail.end());
    plugin.RenderUntilNoVoiceUnit(44100);
    return played;
}

bool SameBits(const std::vector<float>& a, const std::vector<float>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

// ---- A no-stream member on two paths ----

// U = DynSqrt with no input, T = DynToInt(U), F = DynFreqToTableIndex(T), S = DynSaw(T, F);
// a saw of the note's phase SawK = DynSaw(phase index, F); top = DynAdd of SawK and S (in
// the order given), times 0.2, into the exit. S asks T (no stream) and then F, which
// reaches T a second time within the request: F answers 2, so S does and top plays.
struct SharedNoStream : Patch {
    CInst* sawFromT = nullptr;
    CInst* top = nullptr;

    explicit SharedNoStream(bool sawKFirst)
    {
        CInst* u = Dyn<CInstEynSqrt>();
        CInst* t = Op<CInstEynToInt>(u);
        CInst* f = Op<CInstEynFreqToTableIndex>(t);
        sawFromT = Op<CInstEynSaw>(t, f);
        CInst* index = Op<CInstEynToInt>(Op<CInstEynMult>(Phase(FrequencyEntry()), Value(65536.0f)));
        CInst* sawK = Op<CInstEynSaw>(index, f);
        top = sawKFirst ? Op<CInstEynAdd>(sawK, sawFromT) : Op<CInstEynAdd>(sawFromT, sawK);
        Exit(Op<CInstEynMult>(top, Value(0.2f)));
    }
};

// The owner of the output that input i's first link starts at; null without one.
CInst* ProducerOf(CInst* member, int i)
{
    CInstInput* in = member->GetInput(i);
    return in && in->GetLinkCount() > 0 && in->GetLink(0)->m_pInstOutput ? in->GetLink(0)->m_pInstOutput->m_pOwner
                                                                          : nullptr;
}

// S and top of the loaded group.
struct SharedNoStreamMembers {
    CInstEynBase* sawFromT = nullptr;
    CInstEynBase* top = nullptr;
};
SharedNoStreamMembers FindShared(LoadedPlugin& plugin)
{
    SharedNoStreamMembers found;
    for (CInstEynBase* member : MembersOf(plugin)) {
        CInst* p0 = ProducerOf(member, 0);
        if (dynamic_cast<CInstEynSaw*>(member) && dynamic_cast<CInstEynToInt*>(p0) &&
            dynamic_cast<CInstEynSqrt*>(ProducerOf(p0, 0)))
            found.sawFromT = member;
        if (dynamic_cast<CInstEynAdd*>(member) &&
            (dynamic_cast<CInstEynSaw*>(p0) || dynamic_cast<CInstEynSaw*>(ProducerOf(member, 1))))
            found.top = member;
    }
    return found;
}

}  // namespace

TEST(DynSpeeds, ANoStreamMemberReachedTwiceWithinARequestLetsBothSawsPlay)
{
    for (bool sawKFirst : {true, false}) {
        SCOPED_TRACE(sawKFirst ? "DynAdd(SawK, S)" : "DynAdd(S, SawK)");
        SharedNoStream patch(sawKFirst);
        LoadedPlugin plugin(patch.Archive());
        ASSERT_NE(plugin.effect, nullptr);
        plugin.Midi(0x90, 69, 100);
        const std::vector<float> played = plugin.Render(50 * kBlock);
        EXPECT_GT(Peak(played, 0, played.size()), 0.05) << "the group plays SawK + S";
        const SharedNoStreamMembers members = FindShared(plugin);
        ASSERT_TRUE(members.sawFromT && members.top);
        EXPECT_GE(members.sawFromT->m_resultSlot, kDynFirstSlot) << "S takes part";
        EXPECT_GE(members.top->m_resultSlot, kDynFirstSlot) << "the sum takes part";
    }
}

// The answers the passes get in the build of that group, each against the walk: S among
// them with 2.
TEST(DynSpeeds, TheSawOfTheNoStreamMemberAnswersAsTheWalkSays)
{
    SharedNoStream patch(true);
    CheckedAnswers answers(false);
    LoadedPlugin plugin(patch.Archive());
    ASSERT_NE(plugin.effect, nullptr);
    plugin.Midi(0x90, 69, 100);
    plugin.Render(kBlock);
    EXPECT_GT(answers.Get().count, 10);
    EXPECT_EQ(answers.Get().wrong, 0) << answers.Get().first;
    const CInstEynBase* s = FindShared(plugin).sawFromT;
    int answeredBySaw = 0;
    for (const auto& answer : answers.Get().seen)
        if (answer.first == s) {
            ++answeredBySaw;
            EXPECT_EQ(answer.second, 2);
        }
    EXPECT_GT(answeredBySaw, 0);
}

namespace {

// ---- Shapes ----

// A shape on the note's frequency: the member the exit reads.
using ShapeMaker = CInst* (*)(Patch& p, CInst* entry);

// A loop of a sum and a delay, the sum's other input without a stream, read at both of its
// members by two paths of one saw: the first path walks round the loop (no stream), the
// second meets the sum again and answers 2, so the saw and the sum of it and the entry
// answer 2.
CInst* LoopReadAtTwoMembers(Patch& p, CInst* entry)
{
    auto* delay = p.Dyn<CInstEynDelay>();
    CInst* sum = p.Op<CInstEynAdd>(delay, p.Dyn<CInstEynSqrt>());
    p.b.Link(sum, 0, delay, 0);
    CInst* both = p.Op<CInstEynSaw>(p.Op<CInstEynToInt>(delay), p.Op<CInstEynToInt>(sum));
    return p.Op<CInstEynAdd>(both, entry);
}

// Diamonds stacked: each level two delays of the one below, summed.
CInst* StackedDiamonds(Patch& p, CInst* entry)
{
    CInst* value = entry;
    for (int k = 0; k < 12; ++k)
        value = p.Op<CInstEynAdd>(p.Op<CInstEynDelay>(value), p.Op<CInstEynDelay>(value));
    return value;
}

// One member read by every product, the products summed in a chain.
CInst* FanOfOneMember(Patch& p, CInst* entry)
{
    CInst* shared = p.Op<CInstEynMult>(entry, p.Value(0.5f));
    CInst* sum = p.Op<CInstEynMult>(shared, p.Value(0.25f));
    for (int k = 0; k < 10; ++k)
        sum = p.Op<CInstEynAdd>(sum, p.Op<CInstEynMult>(shared, p.Value(0.125f)));
    return sum;
}

// Two chains that read each other at every step, one of them without a stream at its foot.
CInst* Ladder(Patch& p, CInst* entry)
{
    CInst* x = entry;
    CInst* y = p.Op<CInstEynToInt>(p.Dyn<CInstEynOneOverX>());
    for (int k = 0; k < 10; ++k) {
        CInst* next = p.Op<CInstEynSaw>(x, y);
        y = p.Op<CInstEynAdd>(y, x);
        x = next;
    }
    return p.Op<CInstEynSaw>(x, y);
}

// ---- Generated groups ----

// A group drawn from the seed: entries of the note's frequency and velocity, a ramp of the
// note's phase, values, members
// without a stream (a square root and a reciprocal with no input), then members of random
// kinds reading members made before them (so members are shared and diamonds form), now and
// then with an input left unlinked. Part of the group may lie in a module, entered through
// dynInput ports and left through a dynOutput port; a delay may close a loop; a nested
// group in a module of its own may feed an entry through its exit. An envelope ends each
// voice, so that every chord after an edit makes new units. With mono exits, DynToMono exits
// that nothing pulls read members of the group and its envelope as well.
struct GeneratedGroup : Patch {
    std::mt19937 rng;

    explicit GeneratedGroup(unsigned seed, bool monoExits = false) : rng(seed)
    {
        std::vector<CInst*> pool;
        CInstEynIn* frequency = FrequencyEntry();
        auto* velocity = Dyn<CInstEynIn>();
        b.Link(ends.notes, CInstNoteToGF::kVelOutput, velocity, 0);
        CInst* ramp = Phase(frequency);
        pool = {frequency, velocity, ramp, Value(0.25f + 0.5f * Fraction()), Dyn<CInstEynSqrt>(),
                Dyn<CInstEynOneOverX>()};
        if (Chance(50))
            pool.push_back(NestedGroup());
        CInstEynDelay* loop = Chance(60) ? Dyn<CInstEynDelay>() : nullptr;
        if (loop)
            pool.push_back(loop);
        Members(pool, 3 + int(rng() % 6), nullptr);
        if (Chance(60))
            pool.push_back(ModulePart(pool));
        Members(pool, 2 + int(rng() % 4), nullptr);
        if (loop)
            b.Link(Pick(pool), 0, loop, 0);
        // The exit plays two saws of a note from the velocity: one at the ramp's phase, and
        // one at the phase of the group's last value, which adds nothing unless the group
        // gives a stream. The units reach the exit through the entries.
        CInst* note = Op<CInstEynFreqToTableIndex>(Op<CInstEynToInt>(Op<CInstEynMult>(velocity, Value(40.0f))));
        auto saw = [&](CInst* value) {
            CInst* wrapped = Op<CInstEynWrap>(value, Value(1.0f));
            return Op<CInstEynSaw>(Op<CInstEynToInt>(Op<CInstEynMult>(wrapped, Value(65536.0f))), note);
        };
        auto* envelope = Dyn<CInstEynADSR>();
        const float times[4] = {0.001f, 0.002f, 0.5f, 0.002f};
        for (int i = 0; i < 4; ++i)
            b.Link(AddNumberBox(b, times[i]), 0, envelope, i);
        Exit(Op<CInstEynMult>(Op<CInstEynAdd>(saw(pool.back()), saw(ramp)), envelope));
        if (!monoExits)
            return;
        for (int k = 0, exits = 1 + int(rng() % 2); k < exits; ++k) {
            CInst* value = nullptr;
            switch (rng() % 3) {
            case 0: value = Op<CInstEynMult>(Pick(pool), envelope); break;
            case 1: value = Op<CInstEynMult>(Op<CInstEynAdd>(Pick(pool), Pick(pool)), envelope); break;
            default: value = Pick(pool); break;
            }
            b.Link(value, 0, Dyn<CInstEynToMono>(), 0);
        }
    }

private:
    bool Chance(int percent) { return int(rng() % 100) < percent; }
    float Fraction() { return float(rng() % 1000) / 1000.0f; }
    // Mostly one of the last few, sometimes any.
    CInst* Pick(const std::vector<CInst*>& pool)
    {
        const size_t back = Chance(60) ? rng() % 3 : rng() % pool.size();
        return pool[pool.size() - 1 - std::min(back, pool.size() - 1)];
    }
    CInst* Input(const std::vector<CInst*>& pool) { return Chance(8) ? nullptr : Pick(pool); }

    void Members(std::vector<CInst*>& pool, int count, CInstModule* level)
    {
        for (int k = 0; k < count; ++k) {
            CInst* x = Input(pool);
            CInst* y = Input(pool);
            CInst* member = nullptr;
            switch (rng() % 10) {
            case 0: member = Op<CInstEynAdd>(x, y, level); break;
            case 1: member = Op<CInstEynMult>(x, y, level); break;
            case 2: member = Op<CInstEynWrap>(x, y, level); break;
            case 3: member = Op<CInstEynSaw>(x, y, level); break;
            case 4: member = Op<CInstEynToInt>(x, nullptr, level); break;
            case 5: member = Op<CInstEynFreqToTableIndex>(x, nullptr, level); break;
            case 6: member = Op<CInstEynDelay>(x, nullptr, level); break;
            case 7: {
                auto* table = Dyn<CInstEynTable>(level, Chance(50) ? 172 : 183);
                if (x)
                    b.Link(x, 0, table, 0);
                member = table;
                break;
            }
            case 8: member = Op<CInstEynAdd>(x, x, level); break;
            default: member = Op<CInstEynMult>(x, Pick(pool), level); break;
            }
            pool.push_back(member);
        }
    }

    // Members in a module: two values of the pool come in, one goes out.
    CInst* ModulePart(const std::vector<CInst*>& outer)
    {
        CInstModule* module = b.AddModule(b.Root());
        CInstAllIn* in0 = b.AddInputPort(module, "dynInput");
        CInstAllIn* in1 = b.AddInputPort(module, "dynInput");
        CInstAllOut* out = b.AddOutputPort(module, "dynOutput");
        module->RebuildConnectors();
        b.Link(Pick(outer), 0, module, 0);
        b.Link(Pick(outer), 0, module, 1);
        std::vector<CInst*> pool = {in0, in1, Value(0.5f, module)};
        Members(pool, 3 + int(rng() % 4), module);
        b.Link(Pick(pool), 0, out, 0);
        return module;
    }

    // A group of its own in a module, on the velocity, whose exit leaves through a poly port
    // into an entry of the outer group.
    CInst* NestedGroup()
    {
        CInstModule* module = b.AddModule(b.Root());
        CInstAllIn* in = b.AddInputPort(module, "polyBipolarInput");
        CInstAllOut* out = b.AddOutputPort(module, "polyBipolarOutput");
        module->RebuildConnectors();
        b.Link(ends.notes, CInstNoteToGF::kVelOutput, module, 0);
        auto* entry = Dyn<CInstEynIn>(module);
        b.Link(in, 0, entry, 0);
        std::vector<CInst*> pool = {entry, Value(0.75f, module)};
        auto* delay = Dyn<CInstEynDelay>(module);
        pool.push_back(delay);
        Members(pool, 2 + int(rng() % 4), module);
        b.Link(Pick(pool), 0, delay, 0);
        auto* exit = Dyn<CInstEynOut>(module);
        b.Link(pool.back(), 0, exit, 0);
        b.Link(exit, 0, out, 0);
        auto* outerEntry = Dyn<CInstEynIn>();
        b.Link(module, 0, outerEntry, 0);
        return outerEntry;
    }
};

// An edit drawn once and made in every instance: input `input` of member `consumer` reads
// member `producer` of the same level instead, or nothing.
struct Edit {
    size_t consumer = 0;
    int input = 0;
    size_t producer = 0;
    bool unlink = false;
};

bool WalksOn(const CInstEynBase* member)
{
    return dynamic_cast<const CInstEyn21*>(member) || dynamic_cast<const CInstEynSaw*>(member) ||
           dynamic_cast<const CInstEynOneInput*>(member);
}

bool DrawEdit(std::mt19937& rng, const std::vector<CInstEynBase*>& members, Edit* edit)
{
    for (int attempt = 0; attempt < 50; ++attempt) {
        edit->consumer = rng() % members.size();
        edit->producer = rng() % members.size();
        const CInstEynBase* consumer = members[edit->consumer];
        const CInstEynBase* producer = members[edit->producer];
        if (!WalksOn(consumer) || producer->m_pParent != consumer->m_pParent ||
            dynamic_cast<const CInstEynOut*>(producer) || dynamic_cast<const CInstEynToMono*>(producer))
            continue;
        const bool two = dynamic_cast<const CInstEyn21*>(consumer) || dynamic_cast<const CInstEynSaw*>(consumer);
        edit->input = two ? int(rng() % 2) : 0;
        edit->unlink = rng() % 5 == 0;
        return true;
    }
    return false;
}

void MakeEdit(LoadedPlugin& plugin, const Edit& edit)
{
    const std::vector<CInstEynBase*> members = MembersOf(plugin);
    CInstEynBase* consumer = members[edit.consumer];
    CInstInput* in = consumer->GetInput(edit.input);
    CInstModule* owner = consumer->m_pParent;
    CSingleLock lock(&EngineMutex, true);
    while (in->GetLinkCount() > 0) {
        CLink* link = in->GetLink(0);
        owner->RemoveLink(link);
        link->SetInput(nullptr);
        link->SetOutput(nullptr);
        delete link;
    }
    if (edit.unlink)
        return;
    auto* link = new CLink(owner);
    link->SetInput(in);
    link->SetOutput(members[edit.producer]->GetOutput(0));
    owner->AddLink(link);
}

}  // namespace

TEST(DynSpeeds, GeneratedGroupsAnswerAsTheWalkAndPlayAsBuildsThatWalkInFullThroughEdits)
{
    MessageRecorder rec;
    int asked = 0;
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GeneratedGroup patch(seed);
        const ArchiveBytes archive = patch.Archive();
        ASSERT_FALSE(archive.empty());
        LoadedPlugin graph(archive), full(archive);
        ASSERT_NE(graph.effect, nullptr);
        ASSERT_NE(full.effect, nullptr);
        std::mt19937 edits(seed);
        // The mix-down adopts units once it has built its own block.
        graph.Render(kBlock);
        full.Render(kBlock);
        for (int round = 0; round < 4; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            std::vector<float> byGraph, inFull;
            {
                CheckedAnswers answers(false);
                byGraph = PlayChord(graph, {60, 64, 67, 71, 74});
                asked += answers.Get().count;
                EXPECT_EQ(answers.Get().wrong, 0) << answers.Get().first;
            }
            {
                CheckedAnswers answers(true);
                inFull = PlayChord(full, {60, 64, 67, 71, 74});
                EXPECT_EQ(answers.Get().wrong, 0) << answers.Get().first;
            }
            EXPECT_TRUE(SameBits(byGraph, inFull)) << "peaks " << Peak(byGraph, 0, byGraph.size()) << " and "
                                                   << Peak(inFull, 0, inFull.size());
            Edit edit;
            if (!DrawEdit(edits, MembersOf(graph), &edit))
                break;
            MakeEdit(graph, edit);
            MakeEdit(full, edit);
        }
    }
    EXPECT_GT(asked, 1000) << "the groups were built";
}

TEST(DynSpeeds, ShapesAnswerAsTheWalkAndPlayAsBuildsThatWalkInFull)
{
    const struct {
        const char* name;
        ShapeMaker make;
    } cases[] = {
        {"a loop read at two of its members", LoopReadAtTwoMembers},
        {"stacked diamonds", StackedDiamonds},
        {"a fan of one member", FanOfOneMember},
        {"a ladder", Ladder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Patch patch;
        patch.Exit(c.make(patch, patch.FrequencyEntry()));
        const ArchiveBytes archive = patch.Archive();
        std::vector<float> played[2];
        for (bool inFull : {false, true}) {
            CheckedAnswers answers(inFull);
            LoadedPlugin plugin(archive);
            ASSERT_NE(plugin.effect, nullptr);
            plugin.Render(kBlock);
            played[inFull] = PlayChord(plugin, {60, 67});
            EXPECT_GT(answers.Get().count, 2);
            EXPECT_EQ(answers.Get().wrong, 0) << answers.Get().first;
        }
        EXPECT_TRUE(SameBits(played[0], played[1]));
    }
}

namespace {

// The levels of the schematic that the patch writes: the root and its modules.
void CollectLevels(CInstModule* level, std::vector<CSchematic*>& levels)
{
    CSchematic* schematic = level->GetSchematic();
    levels.push_back(schematic);
    for (int i = 0; i < schematic->m_insts.GetSize(); ++i)
        if (auto* module = dynamic_cast<CInstModule*>(schematic->m_insts.GetAt(i)))
            CollectLevels(module, levels);
}

// A chord after the first block, as the instances of the generated groups play it.
std::vector<float> PrimedChord(LoadedPlugin& plugin)
{
    plugin.Render(kBlock);
    return PlayChord(plugin, {60, 64, 67, 71, 74});
}

}  // namespace

// Generated groups with mono exits that share members (and the envelope) with the pulled
// exit, each stored with its links in several orders: every order plays the same samples,
// before and after each edit, and as a fresh load of the edited schematic; every voice ends.
TEST(DynSpeeds, GeneratedGroupsWithMonoExitsPlayTheSameInEveryLinkOrderThroughEditsAndAsFreshLoads)
{
    MessageRecorder rec;
    int rounds = 0, kept = 0;
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        GeneratedGroup patch(seed, true);
        std::vector<CSchematic*> levels;
        CollectLevels(patch.b.Root(), levels);
        std::vector<LinkOrders> orders;
        int count = 1;
        for (CSchematic* level : levels) {
            orders.emplace_back(level);
            count = std::max(count, orders.back().Count(720));
        }
        std::vector<std::unique_ptr<LoadedPlugin>> plugins;
        for (int n : {0, 1, count / 2, count - 1}) {
            for (LinkOrders& order : orders)
                order.Apply(n % order.Count(720));
            plugins.emplace_back(new LoadedPlugin(patch.Archive()));
            ASSERT_NE(plugins.back()->effect, nullptr);
        }
        for (LinkOrders& order : orders)
            order.Restore();
        for (auto& plugin : plugins)
            plugin->Render(kBlock);
        std::mt19937 edits(seed);
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            std::vector<float> first;
            int units = 0;
            for (size_t k = 0; k < plugins.size(); ++k) {
                const std::vector<float> played = PlayChord(*plugins[k], {60, 64, 67, 71, 74});
                if (k == 0) {
                    first = played;
                    units = plugins[k]->Synth().m_voiceUnits.GetSize();
                } else {
                    EXPECT_TRUE(SameBits(played, first)) << "order " << k << ": peaks " << Peak(played, 0, played.size())
                                                         << " and " << Peak(first, 0, first.size());
                    EXPECT_EQ(plugins[k]->Synth().m_voiceUnits.GetSize(), units);
                }
            }
            // An envelope that only a mono exit reads (an edit took it from the pulled exit)
            // never runs, and keeps its units alive; a fresh load starts without them.
            if (units > 0) {
                ++kept;
            } else {
                LoadedPlugin fresh(WriteSchematicArchive(plugins[0]->Synth().m_pRoot, InstrumentHeader()));
                ASSERT_NE(fresh.effect, nullptr);
                const std::vector<float> played = PrimedChord(fresh);
                EXPECT_TRUE(SameBits(played, first)) << "fresh load: peaks " << Peak(played, 0, played.size())
                                                     << " and " << Peak(first, 0, first.size());
            }
            ++rounds;
            Edit edit;
            if (!DrawEdit(edits, MembersOf(*plugins[0]), &edit))
                break;
            for (auto& plugin : plugins)
                MakeEdit(*plugin, edit);
        }
    }
    EXPECT_GT(rounds, 40);
    EXPECT_LT(kept, rounds / 4) << "rounds whose units an unpulled envelope kept alive";
}
