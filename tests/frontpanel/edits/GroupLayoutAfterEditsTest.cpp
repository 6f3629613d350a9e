// A compiled stream group laid out again after its links changed: instances made through the
// plug-in entry play a voice through a Dyn group, and the user takes a link away with the
// editor's mouse and draws it again. A note struck on the quiet synth after each edit must
// play, bit for bit, what a group of the same links plays when it is first laid out: after
// the link went, what a fresh instance plays whose link was taken away before its first
// note; after the link came back, what the instance played before the edits. Several
// instances in one process: an edit in one makes no other instance lay its groups out
// again, and their notes, held across the edit or struck after it, sound as before.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>
#include "components/InstAdd.h"
#include "components/InstEynADSR.h"
#include "components/InstEynAdd.h"
#include "components/InstEynBase.h"
#include "components/InstEynDelay.h"
#include "components/InstEynFloat.h"
#include "components/InstEynIn.h"
#include "components/InstEynMult.h"
#include "components/InstEynOut.h"
#include "components/InstEynTable.h"
#include "components/InstEynToInt.h"
#include "components/InstEynWrap.h"
#include "components/InstFloatToPoly.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Synth.h"
#include "tests/frontpanel/edits/PlayedInstance.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SignalMeasures.h"

namespace {

constexpr int kProbeNote = 69;
constexpr short kSineTableTypeId = 172;

// A link of a patch that a test takes away and draws again, by the grid places of its ends.
struct LinkEnds {
    POINT from;
    int out;
    POINT to;
    int in;
};
LinkEnds EndsOf(CInst* from, int out, CInst* to, int in)
{
    return LinkEnds{PlayedPatch::PlaceOf(from), out, PlayedPatch::PlaceOf(to), in};
}

template <typename T>
T* Dyn(PlayedPatch& p, bool inView = false, short typeId = T::kTypeId)
{
    return p.Add<T>(TableRecord(typeId), inView);
}
template <typename T>
T* DynOp(PlayedPatch& p, CInst* a, CInst* b, bool inView = false)
{
    T* op = Dyn<T>(p, inView);
    p.Link(a, 0, op, 0);
    if (b)
        p.Link(b, 0, op, 1);
    return op;
}
CInstEynFloat* DynValue(PlayedPatch& p, float value, bool inView = false)
{
    auto* leaf = Dyn<CInstEynFloat>(p, inView);
    p.Link(p.NumberBox(value), 0, leaf, 0);
    return leaf;
}
// Every edit a row makes is named, with the link's ends.
// With a stand-in, the stand-in's output is drawn into the input while the link is away,
// and taken away again before the link comes back.
struct StandIn {
    POINT from;
    int out;
};
struct NamedLink {
    std::string name;
    LinkEnds ends;
    bool hasStandIn = false;
    StandIn standIn = {};
};
NamedLink Replaced(std::string name, LinkEnds ends, CInst* standIn)
{
    return NamedLink{std::move(name), ends, true, StandIn{PlayedPatch::PlaceOf(standIn), 0}};
}

// A sine voice inside one group: the lane frequency's entry, a phase that a delay carries
// from tick to tick, its sine from the table, times a Dyn envelope, into the exit and the
// mix-down. A spare stream converter fed by a number box stands outside any group.
struct SineGroupPatch {
    PlayedPatch p;
    std::vector<NamedLink> links;
    SineGroupPatch()
    {
        auto* frequency = Dyn<CInstEynIn>(p, true);
        p.Link(p.Ends().notes, CInstNoteToGF::kFreqOutput, frequency, 0);
        CInstEynFloat* half = DynValue(p, 0.5f, true);
        CInst* step = DynOp<CInstEynMult>(p, frequency, half, true);
        auto* previous = Dyn<CInstEynDelay>(p, true);
        CInst* phase = DynOp<CInstEynWrap>(p, DynOp<CInstEynAdd>(p, previous, step), DynValue(p, 1.0f), true);
        p.Link(phase, 0, previous, 0);
        CInst* index = DynOp<CInstEynToInt>(p, DynOp<CInstEynMult>(p, phase, DynValue(p, 65536.0f)), nullptr);
        auto* sine = Dyn<CInstEynTable>(p, true, kSineTableTypeId);
        p.Link(index, 0, sine, 0);
        auto* envelope = Dyn<CInstEynADSR>(p, true);
        p.EnvelopeTimes(envelope);
        CInst* product = DynOp<CInstEynMult>(p, sine, envelope, true);
        auto* exit = DynOp<CInstEynOut>(p, product, nullptr, true);
        p.Link(exit, 0, p.Ends().mono, 0);
        auto* spare = p.Add<CInstFloatToPoly>(ToolboxRecord("FloatToPoly"), true);
        CInst* spareBox = p.NumberBox(0.25f);
        spareBox->m_x = 44;  // in view too, beside the spare converter
        spareBox->m_y = 2;
        p.Link(spareBox, 0, spare, 0);
        links = {
            {"the frequency's entry into the phase step", EndsOf(frequency, 0, step, 0)},
            Replaced("the half into the phase step, the frequency's entry standing in", EndsOf(half, 0, step, 1),
                     frequency),
            {"the phase into the delay that carries it", EndsOf(phase, 0, previous, 0)},
            {"the sine into the product", EndsOf(sine, 0, product, 0)},
            {"the Dyn envelope into the product", EndsOf(envelope, 0, product, 1)},
            Replaced("the Dyn envelope into the product, the sine standing in", EndsOf(envelope, 0, product, 1), sine),
            {"the product into the exit", EndsOf(product, 0, exit, 0)},
            {"the exit into the mix-down, outside the group", EndsOf(exit, 0, p.Ends().mono, 0)},
            {"a number box into a spare converter, outside the group", EndsOf(spareBox, 0, spare, 0)},
            {"the MIDI input into the note-to-voice component", EndsOf(p.Ends().midi, 0, p.Ends().notes, 0)},
        };
    }
};

// A chain of products: the entry of a hand-written voice, then `products` DynMult, each of
// the one before and one shared DynFloat, into the exit. The chain's members named by
// index (1 is the first product); those in `inView` stand where the editor shows them.
struct ProductChain {
    CInstEynIn* entry = nullptr;
    CInstEynFloat* factor = nullptr;
    std::vector<CInstEynMult*> products;  // products[0] unused, so that products[k] is the k-th
    CInstEynOut* exit = nullptr;
    ProductChain(PlayedPatch& p, CInst* voice, int count, float factorValue, const std::vector<int>& inView)
    {
        auto shown = [&](int k) {
            for (int v : inView)
                if (v == k)
                    return true;
            return false;
        };
        entry = Dyn<CInstEynIn>(p, shown(0));
        p.Link(voice, 0, entry, 0);
        factor = DynValue(p, factorValue, shown(-1));
        products.push_back(nullptr);
        CInst* last = entry;
        for (int k = 1; k <= count; ++k) {
            products.push_back(DynOp<CInstEynMult>(p, last, factor, shown(k)));
            last = products.back();
        }
        exit = DynOp<CInstEynOut>(p, last, nullptr, shown(count + 1));
    }
};

// One group of 112 members: the entry, the factor and 110 products.
struct LongChainPatch {
    PlayedPatch p;
    std::vector<NamedLink> links;
    LongChainPatch()
    {
        constexpr int kProducts = 110;
        ProductChain chain(p, p.SawTimesEnvelope(), kProducts, 1.002f, {0, -1, 1, 54, 55, kProducts, kProducts + 1});
        p.Link(chain.exit, 0, p.Ends().mono, 0);
        links = {
            {"the entry into the first product", EndsOf(chain.entry, 0, chain.products[1], 0)},
            {"the factor into the 55th product", EndsOf(chain.factor, 0, chain.products[55], 1)},
            Replaced("the factor into the 55th product, the entry standing in",
                     EndsOf(chain.factor, 0, chain.products[55], 1), chain.entry),
            {"the 54th product into the 55th", EndsOf(chain.products[54], 0, chain.products[55], 0)},
            Replaced("the 54th product into the 55th, the first standing in",
                     EndsOf(chain.products[54], 0, chain.products[55], 0), chain.products[1]),
            {"the last product into the exit", EndsOf(chain.products[kProducts], 0, chain.exit, 0)},
        };
    }
};

// Three groups of 37 members (the entry, the factor, 35 products) over one hand-written
// voice, their exits summed into the mix-down.
struct ThreeGroupsPatch {
    PlayedPatch p;
    LinkEnds edited;
    ThreeGroupsPatch()
    {
        constexpr int kProducts = 35;
        CInst* voice = p.SawTimesEnvelope();
        std::vector<CInst*> exits;
        for (int g = 0; g < 3; ++g) {
            const std::vector<int> inView = g == 0 ? std::vector<int>{18, 19} : std::vector<int>{};
            ProductChain chain(p, voice, kProducts, 1.0f + 0.003f * float(g + 1), inView);
            if (g == 0)
                edited = EndsOf(chain.products[18], 0, chain.products[19], 0);
            exits.push_back(chain.exit);
        }
        auto* firstTwo = p.Add<CInstAdd>(ToolboxRecord("AddPoly"));
        p.Link(exits[0], 0, firstTwo, 0);
        p.Link(exits[1], 0, firstTwo, 1);
        auto* all = p.Add<CInstAdd>(ToolboxRecord("AddPoly"));
        p.Link(firstTwo, 0, all, 0);
        p.Link(exits[2], 0, all, 1);
        p.Link(all, 0, p.Ends().mono, 0);
    }
};

void ExpectNoMessages(const MessageRecorder& messages)
{
    for (const std::string& text : messages.Texts())
        ADD_FAILURE() << "message: " << text;
}

void ExpectPlayedCleanly(const PlayedInstance& play)
{
    EXPECT_EQ(0, play.m_nonFinite) << "samples that are not finite numbers";
    EXPECT_EQ(0, play.m_channelsApart) << "samples where the right channel differs from the left";
}

// The slot-pass stamps of every group member in the instance's level: a member that a layout
// reaches takes the layout's new stamp.
std::vector<UINT> SlotStamps(PlayedInstance& play)
{
    std::vector<UINT> stamps;
    CSchematic* level = play.Level();
    for (int i = 0; i < level->m_insts.GetSize(); ++i)
        if (auto* member = dynamic_cast<CInstEynBase*>(level->m_insts.GetAt(i)))
            stamps.push_back(member->m_slotStamp);
    return stamps;
}

// A note held across whatever `between` does: struck, four blocks, `between`, four blocks,
// let go, eight blocks; then played until its unit is gone.
template <typename Between>
std::vector<float> HeldAcross(PlayedInstance& play, Between between)
{
    play.Midi(0x90, kProbeNote, 100);
    std::vector<float> played = play.Blocks(4);
    between();
    const std::vector<float> rest = play.Blocks(4);
    play.Midi(0x80, kProbeNote, 0);
    const std::vector<float> tail = play.Blocks(8);
    played.insert(played.end(), rest.begin(), rest.end());
    played.insert(played.end(), tail.begin(), tail.end());
    EXPECT_TRUE(play.Drain());
    return played;
}

// The probe note of a fresh instance on which `edits` were made before its first note: the
// group as it is first laid out after them.
template <typename Edits>
std::vector<float> FirstLayoutAfter(const ArchiveBytes& archive, Edits edits)
{
    PlayedInstance fresh(archive, true);
    if (!fresh.Effect() || !fresh.Window()) {
        ADD_FAILURE() << "the fresh instance and its editor";
        return {};
    }
    fresh.Blocks(1);
    edits(fresh);
    const std::vector<float> probe = fresh.Probe(kProbeNote);
    ExpectPlayedCleanly(fresh);
    return probe;
}

CInstInput* InputOf(PlayedInstance& play, const LinkEnds& ends)
{
    CInst* to = play.At(ends.to);
    return to ? to->GetInput(ends.in) : nullptr;
}
void TakeAway(PlayedInstance& play, const LinkEnds& ends)
{
    CInstInput* input = InputOf(play, ends);
    ASSERT_NE(nullptr, input) << "the link's input end stands where the patch put it";
    play.TakeAwayLinkInto(input);
}
void Draw(PlayedInstance& play, POINT from, int out, const LinkEnds& ends)
{
    CInst* producer = play.At(from);
    CInstInput* input = InputOf(play, ends);
    ASSERT_TRUE(producer && input) << "the link's ends stand where the patch put them";
    play.DrawLink(producer->GetOutput(out), input);
}

// Takes the link away in the playing instance, draws its stand-in in and takes it away
// again when the row has one, then draws the link again, with a probe note after each edit.
// Each probe must play bit for bit what a group of the same links plays when it is laid out
// first: the stand-ins' states against fresh instances edited before their first note, the
// last against the instance's own first probe.
void ExpectTheFirstLayoutAfterEachEdit(const ArchiveBytes& archive, const NamedLink& link)
{
    SCOPED_TRACE(link.name);
    MessageRecorder messages;
    const LinkEnds& ends = link.ends;
    const std::vector<float> withoutTheLink = FirstLayoutAfter(archive, [&](PlayedInstance& f) { TakeAway(f, ends); });
    std::vector<float> withTheStandIn;
    if (link.hasStandIn)
        withTheStandIn = FirstLayoutAfter(archive, [&](PlayedInstance& f) {
            TakeAway(f, ends);
            Draw(f, link.standIn.from, link.standIn.out, ends);
        });
    PlayedInstance play(archive, true);
    ASSERT_NE(nullptr, play.Effect());
    ASSERT_NE(nullptr, play.Window());
    ASSERT_NE(nullptr, InputOf(play, ends));
    ASSERT_EQ(1, InputOf(play, ends)->GetLinkCount());

    play.Blocks(1);
    const std::vector<float> first = play.Probe(kProbeNote);
    EXPECT_GT(Peak(first, 0, first.size()), 0.05) << "the probe sounds";
    std::string where;
    EXPECT_TRUE(SameBits(first, play.Probe(kProbeNote), &where)) << "two probes without an edit: " << where;

    TakeAway(play, ends);
    EXPECT_TRUE(SameBits(withoutTheLink, play.Probe(kProbeNote), &where))
        << "the link taken away, against the first layout without it: " << where;
    if (link.hasStandIn) {
        Draw(play, link.standIn.from, link.standIn.out, ends);
        EXPECT_GT(Peak(withTheStandIn, 0, withTheStandIn.size()), 0.05) << "the group with the stand-in sounds";
        EXPECT_TRUE(SameBits(withTheStandIn, play.Probe(kProbeNote), &where))
            << "the stand-in drawn in, against the first layout with it: " << where;
        TakeAway(play, ends);
        EXPECT_TRUE(SameBits(withoutTheLink, play.Probe(kProbeNote), &where))
            << "the stand-in taken away, against the first layout without the link: " << where;
    }
    Draw(play, ends.from, ends.out, ends);
    EXPECT_TRUE(SameBits(first, play.Probe(kProbeNote), &where))
        << "the link drawn again, against the first layout: " << where;
    ExpectPlayedCleanly(play);
    // Start-up's own notes about the test program's file are not this test's.
    for (const std::string& text : messages.Texts())
        if (text != "Invalid signature")
            ADD_FAILURE() << "message: " << text;
}

}  // namespace

TEST(GroupLayoutAfterEdits, ANoteAfterALinkIsTakenAwayOrDrawnAgainPlaysTheFirstLayoutOfTheGroupAsItStandsBitForBit)
{
    SineGroupPatch sine;
    const ArchiveBytes sineArchive = sine.p.Archive();
    for (const NamedLink& link : sine.links)
        ExpectTheFirstLayoutAfterEachEdit(sineArchive, link);
}

TEST(GroupLayoutAfterEdits, ANoteAfterALinkOfAGroupOf112MembersIsTakenAwayOrDrawnAgainPlaysItsFirstLayoutBitForBit)
{
    LongChainPatch chain;
    const ArchiveBytes chainArchive = chain.p.Archive();
    for (const NamedLink& link : chain.links)
        ExpectTheFirstLayoutAfterEachEdit(chainArchive, link);
}

TEST(GroupLayoutAcrossInstances, AnEditInOneInstanceLaysNoOtherInstanceOutAgainAndLeavesItsSoundUnchanged)
{
    constexpr int kOthers = 3;
    MessageRecorder messages;
    ThreeGroupsPatch patch;
    const ArchiveBytes archive = patch.p.Archive();
    PlayedInstance edited(archive, true);
    std::vector<std::unique_ptr<PlayedInstance>> others;
    for (int i = 0; i < kOthers; ++i)
        others.push_back(std::make_unique<PlayedInstance>(archive, false));
    messages.Clear();
    ASSERT_NE(nullptr, edited.Effect());
    ASSERT_NE(nullptr, edited.Window());
    for (auto& other : others)
        ASSERT_NE(nullptr, other->Effect());
    CInst* from = edited.At(patch.edited.from);
    CInst* to = edited.At(patch.edited.to);
    ASSERT_TRUE(from && to);
    CInstInput* input = to->GetInput(patch.edited.in);

    // Each instance lays its groups out for its first unit.
    edited.Blocks(1);
    const std::vector<float> editedFirst = edited.Probe(kProbeNote);
    EXPECT_GT(Peak(editedFirst, 0, editedFirst.size()), 0.05) << "the probe sounds";
    std::vector<std::vector<float>> firstProbe, held;
    std::vector<std::vector<UINT>> stamps;
    for (auto& other : others) {
        other->Blocks(1);
        firstProbe.push_back(other->Probe(kProbeNote));
        held.push_back(HeldAcross(*other, [] {}));
        stamps.push_back(SlotStamps(*other));
    }
    EXPECT_EQ(firstProbe[0].size(), editedFirst.size());
    std::string where;
    EXPECT_TRUE(SameBits(editedFirst, firstProbe[0], &where)) << "instances of one schematic play alike: " << where;

    // The two edits, each while a note is held in every other instance; after each, the
    // edited instance strikes a note, and makes a unit for the group as it then stands.
    const std::vector<UINT> editedStamps = SlotStamps(edited);
    for (int edit = 0; edit < 2; ++edit) {
        SCOPED_TRACE(edit == 0 ? "the link taken away" : "the link drawn again");
        std::vector<std::vector<float>> heldAcross(kOthers);
        for (int i = 0; i < kOthers; ++i)
            others[size_t(i)]->Midi(0x90, kProbeNote, 100);
        for (int i = 0; i < kOthers; ++i)
            heldAcross[size_t(i)] = others[size_t(i)]->Blocks(4);
        if (edit == 0)
            edited.TakeAwayLinkInto(input);
        else
            edited.DrawLink(from->GetOutput(patch.edited.out), input);
        const std::vector<float> editedProbe = edited.Probe(kProbeNote);
        if (edit == 0)
            EXPECT_NE(editedStamps, SlotStamps(edited)) << "the edited instance lays its group out again";
        else
            EXPECT_TRUE(SameBits(editedFirst, editedProbe, &where)) << "the edited instance, drawn again: " << where;
        for (int i = 0; i < kOthers; ++i) {
            SCOPED_TRACE("instance " + std::to_string(i + 1));
            PlayedInstance& other = *others[size_t(i)];
            std::vector<float>& played = heldAcross[size_t(i)];
            const std::vector<float> rest = other.Blocks(4);
            other.Midi(0x80, kProbeNote, 0);
            const std::vector<float> tail = other.Blocks(8);
            played.insert(played.end(), rest.begin(), rest.end());
            played.insert(played.end(), tail.begin(), tail.end());
            EXPECT_TRUE(other.Drain());
            EXPECT_TRUE(SameBits(held[size_t(i)], played, &where)) << "the note held across the edit: " << where;
            EXPECT_TRUE(SameBits(firstProbe[size_t(i)], other.Probe(kProbeNote), &where))
                << "a note struck after the edit: " << where;
            EXPECT_EQ(stamps[size_t(i)], SlotStamps(other)) << "a unit made after another instance's edit lays "
                                                                "none of this instance's groups out again";
        }
    }
    ExpectPlayedCleanly(edited);
    for (auto& other : others)
        ExpectPlayedCleanly(*other);
    ExpectNoMessages(messages);
}
