// Dyn groups played through the plug-in's entry with their links written in many orders:
// what a group plays must not depend on the order in which its links were drawn or stored.
// Each patch is built again for every order and its links are attached in that order, so
// the level's link list and every connector's list follow it.
//
// The heard voice of every patch is modelled here lane by lane in 32-bit floats: a phase
// that a delay carries from tick to tick and that steps by 1/64 (the lane frequency's entry
// takes part, weighed by zero), its sine from the 65,536-entry table, times the Dyn
// envelope (attack, decay, sustain, release as the envelope's steps give them), times the
// gain. Lanes without a note hold an idle envelope and add nothing to the mix-down.
//
// Speeds, as the walk gives them within one request: a member reached again answers 2, a
// loop therefore ends where it started, and a two-input member answers -1 only when both
// inputs do, otherwise the larger. A member takes part in its group only when each of its
// inputs, asked with a fresh request, gives a stream; a member that gives a stream to its
// consumers but takes no part itself fills no slot, and its consumers read zeros there.
//
// The patches: a DynToMono that nothing pulls, reading members of the heard group; a sum of
// the heard voice and a diamond DynAdd(U, U) over a square root without an input; the same
// with DynAdd(Sqrt(U), 1/x(U)); the same with a loop D = DynDelay(DynAdd(D, U)); and a
// generated set of groups (shared members, members with no stream, loops, unpulled
// DynToMono exits, nested groups, members inside a module behind its ports), played in
// several orders, and with the editor open while notes sound, where links are taken away
// and drawn again, against fresh instances of the same links.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <type_traits>
#include <numeric>
#include <random>
#include <set>
#include <string>
#include <vector>
#include "components/InstEynADSR.h"
#include "components/InstEynAdd.h"
#include "components/InstEynDelay.h"
#include "components/InstEynFloat.h"
#include "components/InstEynIn.h"
#include "components/InstEynMult.h"
#include "components/InstEynOneOverX.h"
#include "components/InstEynOut.h"
#include "components/InstEynSqrt.h"
#include "components/InstEynTable.h"
#include "components/InstEynToInt.h"
#include "components/InstEynToMono.h"
#include "components/InstEynWrap.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Synth.h"
#include "tests/frontpanel/edits/PlayedInstance.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SignalMeasures.h"

namespace {

constexpr int kNote = 69;
constexpr int kHeldBlocks = 6;
constexpr int kAfterBlocks = 4;
constexpr float kStep = 0.015625f;  // the phase's step a tick: a sine of 64 ticks
constexpr float kGain = 0.4f;
constexpr float kTimes[4] = {0.001f, 0.002f, 0.6f, 0.003f};  // attack, decay, sustain, release
constexpr short kSineTypeId = 172;
// What the plug-in plays may differ from the model by the rounding of the envelope's steps
// and of the table's entries.
constexpr double kModelTolerance = 2e-6;

// ---------------------------------------------------------------------------------------
// The model of the heard voice.

float SineEntry(int i)
{
    const long double twoPi = (long double)(2.0 * 3.141592653589793);
    return float(sinl((long double)i * twoPi * (1.0L / 65536.0L)));
}

// The envelope of one lane, its note struck before tick 0 and let go before tick `held`.
class EnvelopeModel {
public:
    EnvelopeModel()
    {
        m_a = float(1.0 / (double(kTimes[0]) * 44100.0));
        m_d = float(1.0 / (double(kTimes[1]) * 44100.0));
        m_s = kTimes[2];
        m_r = float(double(kTimes[2]) / (double(kTimes[3]) * 44100.0));
    }
    float Tick(bool released)
    {
        if (released && !m_releasedOnce) {
            m_stage = 4.5f;
            m_releasedOnce = true;
        }
        const bool attack = m_stage >= 1.0f && m_stage < 2.0f;
        const bool decay = m_stage >= 2.0f && m_stage < 3.0f;
        const bool release = m_stage >= 4.0f && m_stage < 5.0f;
        const bool alive = m_stage < 5.0f;
        float level = m_level;
        if (attack)
            level = level + m_a;
        if (decay)
            level = level - m_d;
        if (release)
            level = level + -m_r;
        if (attack && level >= 1.0f)
            m_stage = m_stage + 1.0f;
        if (decay && level < m_s)
            m_stage = m_stage + 1.0f;
        if (release && level <= 0.0f)
            m_stage = m_stage + 1.0f;
        m_level = alive ? level : 0.0f;
        return m_level;
    }

private:
    float m_a, m_d, m_s, m_r;
    float m_level = 0.0f;
    float m_stage = 1.5f;
    bool m_releasedOnce = false;
};

// The heard voice's members, tick by tick, for the probe phrase.
struct VoiceSeries {
    std::vector<float> phaseSum, phase, sine, envelope, voice;
};
VoiceSeries ModelVoice()
{
    const int held = kHeldBlocks * kPlayedBlock;
    const int total = (kHeldBlocks + kAfterBlocks) * kPlayedBlock;
    EnvelopeModel envelope;
    float delayed = 0.0f;
    VoiceSeries v;
    for (int t = 0; t < total; ++t) {
        const float sum = delayed + kStep;
        const float phase = sum >= 1.0f ? sum - 1.0f : sum;
        delayed = phase;
        const int index = int(std::lrint(phase * 65536.0f)) & 0xFFFF;
        const float env = envelope.Tick(t >= held);
        v.phaseSum.push_back(sum);
        v.phase.push_back(phase);
        v.sine.push_back(SineEntry(index));
        v.envelope.push_back(env);
        v.voice.push_back(SineEntry(index) * env);
    }
    return v;
}

// The samples of the probe phrase: sine(phase) x envelope x gain, tick by tick.
std::vector<float> ModelPhrase()
{
    std::vector<float> samples = ModelVoice().voice;
    for (float& x : samples)
        x = x * kGain;
    return samples;
}

// A generated group as the model sees it: the heard voice's members as given series,
// values, the operators, delays, entries fed by nested exits. Speeds by the walk; a member
// takes part when each input, asked afresh, gives a stream; a member that takes no part
// reads as zeros; a nested exit whose input gives no stream gives zeros.
enum class MKind { Base, Float, Add, Mult, Delay, Sqrt, OneOverX, ToInt, Sine, Out, In };
struct MNode {
    MKind kind;
    int in[2] = {-1, -1};
    int series = 0;     // Base: 0 voice, 1 sine, 2 phase, 3 envelope, 4 phase sum
    float value = 0.0f; // Float
};

class GroupModel {
public:
    std::vector<MNode> nodes;

    short Fresh(int n) const
    {
        std::vector<char> reached(nodes.size(), 0);
        return Walk(n, reached);
    }
    bool TakesPart(int n) const
    {
        const MNode& node = nodes[size_t(n)];
        auto gives = [&](int i) { return node.in[i] != -1 && Fresh(node.in[i]) != -1; };
        switch (node.kind) {
        case MKind::Add: case MKind::Mult: return gives(0) && gives(1);
        case MKind::Delay: case MKind::Sqrt: case MKind::OneOverX: return gives(0);
        default: return true;
        }
    }
    // The member's value at every tick of the phrase.
    std::vector<float> Play(int n)
    {
        const VoiceSeries v = ModelVoice();
        const std::vector<float>* base[5] = {&v.voice, &v.sine, &v.phase, &v.envelope, &v.phaseSum};
        m_base = base;
        m_part.assign(nodes.size(), 0);
        m_gives.assign(nodes.size(), 0);
        for (size_t k = 0; k < nodes.size(); ++k) {
            m_part[k] = TakesPart(int(k));
            m_gives[k] = nodes[k].in[0] != -1 && Fresh(nodes[k].in[0]) != -1;
        }
        m_previous.assign(nodes.size(), 0.0f);
        std::vector<float> out;
        for (m_t = 0; m_t < int(v.voice.size()); ++m_t) {
            m_now.assign(nodes.size(), 0.0f);
            m_done.assign(nodes.size(), 0);
            out.push_back(Value(n));
            // A delay's value of the next tick is its input's value of this one.
            std::vector<float> next(nodes.size(), 0.0f);
            for (size_t k = 0; k < nodes.size(); ++k)
                if (nodes[k].kind == MKind::Delay && m_part[k])
                    next[k] = Value(nodes[k].in[0]);
            m_previous = next;
        }
        return out;
    }

private:
    short Walk(int n, std::vector<char>& reached) const
    {
        const MNode& node = nodes[size_t(n)];
        switch (node.kind) {
        case MKind::Base: case MKind::Float: case MKind::Out: case MKind::In: return 2;
        default: break;
        }
        if (reached[size_t(n)])
            return 2;
        reached[size_t(n)] = 1;
        auto ask = [&](int i) -> short { return node.in[i] == -1 ? -1 : Walk(node.in[i], reached); };
        if (node.kind == MKind::Add || node.kind == MKind::Mult) {
            const short a = ask(0), b = ask(1);
            return a == -1 && b == -1 ? -1 : std::max(a, b);
        }
        return ask(0);
    }
    float Value(int n)
    {
        if (n == -1 || !m_part[size_t(n)])
            return 0.0f;
        if (m_done[size_t(n)])
            return m_now[size_t(n)];
        const MNode& node = nodes[size_t(n)];
        float x = 0.0f;
        switch (node.kind) {
        case MKind::Base: x = (*m_base[node.series])[size_t(m_t)]; break;
        case MKind::Float: x = node.value; break;
        case MKind::Add: x = Value(node.in[0]) + Value(node.in[1]); break;
        case MKind::Mult: x = Value(node.in[0]) * Value(node.in[1]); break;
        case MKind::Delay: x = m_previous[size_t(n)]; break;
        case MKind::ToInt: x = float(std::lrint(Value(node.in[0]))); break;
        case MKind::Sine: x = SineEntry(int(Value(node.in[0])) & 0xFFFF); break;
        case MKind::Out: x = m_gives[size_t(n)] ? Value(node.in[0]) : 0.0f; break;
        case MKind::In: x = Value(node.in[0]); break;
        case MKind::Sqrt: case MKind::OneOverX: x = 0.0f; break;  // only ever over no stream
        }
        m_done[size_t(n)] = 1;
        m_now[size_t(n)] = x;
        return x;
    }

    const std::vector<float>* const* m_base = nullptr;
    std::vector<char> m_part, m_gives, m_done;
    std::vector<float> m_now, m_previous;
    int m_t = 0;
};

// ---------------------------------------------------------------------------------------
// Patches whose links are attached in a chosen order.

struct LinkSpec {
    CInst* from;
    int out;
    CInst* to;
    int in;
};

class OrderedPatch {
public:
    OrderedPatch() { p.Builder().RegisterPortRecords({"dynInput", "dynOutput"}); }

    // The index of the link in this patch's list.
    int Link(CInst* from, int out, CInst* to, int in)
    {
        links.push_back(LinkSpec{from, out, to, in});
        return int(links.size()) - 1;
    }
    template <typename T>
    T* Dyn(bool inView = false, short typeId = T::kTypeId)
    {
        T* member = p.Add<T>(TableRecord(typeId), inView);
        if (inView)
            shown.insert(member);
        return member;
    }
    template <typename T>
    T* Op(CInst* x, CInst* y = nullptr, bool inView = false)
    {
        T* op = Dyn<T>(inView);
        if (x)
            Link(x, 0, op, 0);
        if (y)
            Link(y, 0, op, 1);
        return op;
    }
    CInst* Value(float value, bool inView = false)
    {
        CInst* leaf = Dyn<CInstEynFloat>(inView);
        Link(p.NumberBox(value), 0, leaf, 0);
        return leaf;
    }
    // The archive with the links attached in the order given; `leftOut` is not attached.
    ArchiveBytes Archive(const std::vector<int>& order, int leftOut = -1)
    {
        for (int k : order)
            if (k != leftOut)
                p.Link(links[size_t(k)].from, links[size_t(k)].out, links[size_t(k)].to, links[size_t(k)].in);
        return p.Archive();
    }

    PlayedPatch p;
    std::vector<LinkSpec> links;
    std::set<const CInst*> shown;  // members that stand where the editor shows them
};

// The heard voice and the members that other paths read.
struct Voice {
    CInst* entry;
    CInst* phase;
    CInst* phaseSum;
    CInst* sine;
    CInst* envelope;
    CInst* voice;  // sine x envelope
};

Voice LiveVoice(OrderedPatch& op, bool inView = false)
{
    Voice v;
    v.entry = op.Dyn<CInstEynIn>(inView);
    op.Link(op.p.Ends().notes, CInstNoteToGF::kFreqOutput, v.entry, 0);
    CInst* step = op.Op<CInstEynAdd>(op.Op<CInstEynMult>(v.entry, op.Value(0.0f)), op.Value(kStep));
    CInst* previous = op.Dyn<CInstEynDelay>();
    v.phaseSum = op.Op<CInstEynAdd>(previous, step, inView);
    v.phase = op.Op<CInstEynWrap>(v.phaseSum, op.Value(1.0f), inView);
    op.Link(v.phase, 0, previous, 0);
    CInst* index = op.Op<CInstEynToInt>(op.Op<CInstEynMult>(v.phase, op.Value(65536.0f)));
    v.sine = op.Dyn<CInstEynTable>(inView, kSineTypeId);
    op.Link(index, 0, v.sine, 0);
    v.envelope = op.Dyn<CInstEynADSR>(inView);
    for (int i = 0; i < 4; ++i)
        op.Link(op.p.NumberBox(kTimes[i]), 0, v.envelope, i);
    v.voice = op.Op<CInstEynMult>(v.sine, v.envelope, inView);
    return v;
}

// The input times the gain into the exit that the mix-down adopts.
CInstEynOut* HeardExit(OrderedPatch& op, CInst* input, bool inView = false)
{
    CInst* scaled = op.Op<CInstEynMult>(input, op.Value(kGain), inView);
    CInstEynOut* exit = op.Op<CInstEynOut>(scaled, nullptr, inView);
    op.Link(exit, 0, op.p.Ends().mono, 0);
    return exit;
}

// A patch as a function that builds it and answers the links whose orders are tried.
using Shape = std::function<std::vector<int>(OrderedPatch&)>;

// The order of every link for the k-th try: the links in a shuffle of the seed, where the
// places of the chosen links take the permutation of them.
std::vector<int> OrderFor(size_t count, const std::vector<int>& chosen, const std::vector<int>& permutation,
                          unsigned seed)
{
    std::vector<int> order(count);
    std::iota(order.begin(), order.end(), 0);
    if (seed)
        std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    size_t next = 0;
    for (int& k : order)
        if (std::find(chosen.begin(), chosen.end(), k) != chosen.end())
            k = permutation[next++];
    return order;
}

int g_unitsKept = 0;  // fresh instances whose unit was still there eight blocks after the phrase

// The note held for kHeldBlocks, let go, kAfterBlocks more; then up to eight blocks for
// the unit to go. Whether it goes is not what these tests look at (a DynToMono that
// nothing pulls may hold it); it is counted for the record.
std::vector<float> Phrase(PlayedInstance& play)
{
    play.Midi(0x90, kNote, 100);
    std::vector<float> played = play.Blocks(kHeldBlocks);
    play.Midi(0x80, kNote, 0);
    const std::vector<float> tail = play.Blocks(kAfterBlocks);
    played.insert(played.end(), tail.begin(), tail.end());
    if (!play.Drain(8))
        ++g_unitsKept;
    return played;
}

// The probe phrase of a fresh instance: one block to build the outputs, then the note held
// for kHeldBlocks, let go, kAfterBlocks more; then played until the unit is gone.
std::vector<float> PlayFresh(const ArchiveBytes& archive)
{
    PlayedInstance play(archive, false);
    if (!play.Effect()) {
        ADD_FAILURE() << "the instance";
        return {};
    }
    play.Blocks(1);
    std::vector<float> played = Phrase(play);
    EXPECT_EQ(0, play.m_nonFinite) << "samples that are not finite numbers";
    return played;
}

void ExpectOnlyStartupMessages(const MessageRecorder& messages)
{
    for (const std::string& text : messages.Texts())
        if (text != "Invalid signature")
            ADD_FAILURE() << "message: " << text;
}

// Where the samples first differ from the model by more than the tolerance, or "".
std::string AgainstModel(const std::vector<float>& played, const std::vector<float>& model)
{
    if (played.size() != model.size())
        return "lengths " + std::to_string(played.size()) + " and " + std::to_string(model.size());
    for (size_t i = 0; i < played.size(); ++i)
        if (!(std::fabs(double(played[i]) - double(model[i])) <= kModelTolerance))
            return "sample " + std::to_string(i) + ": played " + std::to_string(played[i]) + ", model " +
                   std::to_string(model[i]);
    return "";
}

std::string OrderText(const std::vector<int>& permutation)
{
    std::string text;
    for (int k : permutation)
        text += (text.empty() ? "" : ",") + std::to_string(k);
    return text;
}

// Plays the shape with every order of its chosen links, each placed among the others by a
// shuffle of its own: every order must play the model, and all of them the same bits.
void ExpectEveryOrderPlaysTheModel(const Shape& shape, const std::vector<float>& model)
{
    std::vector<int> chosen;
    size_t count = 0;
    {
        OrderedPatch probe;
        chosen = shape(probe);
        count = probe.links.size();
    }
    std::vector<int> permutation = chosen;
    std::sort(permutation.begin(), permutation.end());
    std::vector<float> first;
    int tried = 0, silent = 0, offModel = 0, apart = 0;
    std::string firstSilent, firstOff, firstApart;
    unsigned seed = 0;
    do {
        MessageRecorder messages;
        OrderedPatch patch;
        shape(patch);
        const std::vector<float> played = PlayFresh(patch.Archive(OrderFor(count, chosen, permutation, seed)));
        const std::string name = "order " + OrderText(permutation) + " seed " + std::to_string(seed);
        ++seed;
        ++tried;
        if (Peak(played, 0, played.size()) == 0.0) {
            if (!silent++)
                firstSilent = name;
        } else {
            const std::string where = AgainstModel(played, model);
            if (!where.empty() && !offModel++)
                firstOff = name + ": " + where;
        }
        std::string where;
        if (first.empty())
            first = played;
        else if (!SameBits(first, played, &where) && !apart++)
            firstApart = name + ": " + where;
        for (const std::string& text : messages.Texts())
            if (text != "Invalid signature")
                ADD_FAILURE() << name << ": message: " << text;
    } while (std::next_permutation(permutation.begin(), permutation.end()));
    if (g_unitsKept)
        std::printf("  %d of %d orders kept their unit eight blocks after the phrase\n", g_unitsKept, tried);
    g_unitsKept = 0;
    EXPECT_EQ(0, silent) << "of " << tried << " orders, silent for the whole phrase; the first: " << firstSilent;
    EXPECT_EQ(0, offModel) << "of " << tried << " orders, off the model; the first: " << firstOff;
    EXPECT_EQ(0, apart) << "of " << tried << " orders, not bit for bit the first order's samples; the first: "
                        << firstApart;
}

// ---------------------------------------------------------------------------------------
// The patches of the single cases.

// The heard voice alone.
std::vector<int> VoiceAlone(OrderedPatch& op)
{
    const Voice v = LiveVoice(op);
    const int before = int(op.links.size());
    HeardExit(op, v.voice);
    std::vector<int> chosen;
    for (int k = before; k < int(op.links.size()); ++k)
        chosen.push_back(k);
    return chosen;
}

// Beside the heard group, DynToMono(DynMult(DynAdd(sine, phase), envelope)), which nothing
// pulls: it reads two members of the heard group and its envelope.
std::vector<int> UnpulledToMono(OrderedPatch& op)
{
    const Voice v = LiveVoice(op);
    HeardExit(op, v.voice);
    CInstEynAdd* sum = op.Dyn<CInstEynAdd>();
    const int sineToSum = op.Link(v.sine, 0, sum, 0);
    const int phaseToSide = op.Link(v.phase, 0, sum, 1);
    CInstEynMult* shaped = op.Dyn<CInstEynMult>();
    op.Link(sum, 0, shaped, 0);
    const int envelopeToSide = op.Link(v.envelope, 0, shaped, 1);
    CInstEynToMono* side = op.Dyn<CInstEynToMono>();
    const int intoSide = op.Link(shaped, 0, side, 0);
    // The links out of the shared members into the heard group, and the heard exit's link
    // into the mix-down.
    int sineToVoice = -1, envelopeToVoice = -1, exitToMix = -1;
    for (int k = 0; k < int(op.links.size()); ++k) {
        const LinkSpec& l = op.links[size_t(k)];
        if (l.from == v.sine && l.to == v.voice)
            sineToVoice = k;
        if (l.from == v.envelope && l.to == v.voice)
            envelopeToVoice = k;
        if (l.to == op.p.Ends().mono)
            exitToMix = k;
    }
    return {sineToVoice, sineToSum, phaseToSide, envelopeToVoice, envelopeToSide, intoSide, exitToMix};
}

// The heard voice plus a member with no stream of its own, into the heard exit; `dead`
// builds the member, recording the links whose orders are tried.
std::vector<int> VoicePlus(OrderedPatch& op, const std::function<CInst*(OrderedPatch&, std::vector<int>&)>& dead)
{
    const Voice v = LiveVoice(op);
    std::vector<int> chosen;
    CInst* member = dead(op, chosen);
    CInstEynAdd* sum = op.Dyn<CInstEynAdd>();
    chosen.push_back(op.Link(v.voice, 0, sum, 0));
    chosen.push_back(op.Link(member, 0, sum, 1));
    const int before = int(op.links.size());
    CInstEynOut* exit = HeardExit(op, sum);
    // And the sum's way out: into the gain, the exit, and the exit into the mix-down.
    for (int k = before; k < int(op.links.size()); ++k) {
        const LinkSpec& l = op.links[size_t(k)];
        if (l.from == sum || l.to == exit || l.from == exit)
            chosen.push_back(k);
    }
    return chosen;
}

// DynAdd(U, U), U a square root without an input.
CInst* Diamond(OrderedPatch& op, std::vector<int>& chosen)
{
    CInst* u = op.Dyn<CInstEynSqrt>();
    CInstEynAdd* add = op.Dyn<CInstEynAdd>();
    chosen.push_back(op.Link(u, 0, add, 0));
    chosen.push_back(op.Link(u, 0, add, 1));
    return add;
}
// DynAdd(Sqrt(U), 1/x(U)).
CInst* RootAndReciprocal(OrderedPatch& op, std::vector<int>& chosen)
{
    CInst* u = op.Dyn<CInstEynSqrt>();
    CInstEynSqrt* root = op.Dyn<CInstEynSqrt>();
    CInstEynOneOverX* reciprocal = op.Dyn<CInstEynOneOverX>();
    chosen.push_back(op.Link(u, 0, root, 0));
    chosen.push_back(op.Link(u, 0, reciprocal, 0));
    CInstEynAdd* add = op.Dyn<CInstEynAdd>();
    op.Link(root, 0, add, 0);
    op.Link(reciprocal, 0, add, 1);
    return add;
}
// D = DynDelay(DynAdd(D, U)).
CInst* LoopOverNothing(OrderedPatch& op, std::vector<int>& chosen)
{
    CInst* u = op.Dyn<CInstEynSqrt>();
    CInstEynDelay* d = op.Dyn<CInstEynDelay>();
    CInstEynAdd* add = op.Dyn<CInstEynAdd>();
    chosen.push_back(op.Link(d, 0, add, 0));
    chosen.push_back(op.Link(u, 0, add, 1));
    chosen.push_back(op.Link(add, 0, d, 0));
    return d;
}

}  // namespace

TEST(DynLinkOrders, TheHeardVoiceAlonePlaysTheModelInEveryOrderOfItsExitsLinks)
{
    ExpectEveryOrderPlaysTheModel(VoiceAlone, ModelPhrase());
}

TEST(DynLinkOrders, AToMonoThatNothingPullsLeavesTheHeardGroupItsSoundInEveryOrder)
{
    const std::vector<float> model = ModelPhrase();
    ExpectEveryOrderPlaysTheModel(UnpulledToMono, model);
    // And bit for bit what the heard group plays without the DynToMono beside it.
    OrderedPatch alone;
    VoiceAlone(alone);
    std::vector<int> order(alone.links.size());
    std::iota(order.begin(), order.end(), 0);
    const std::vector<float> withoutSide = PlayFresh(alone.Archive(order));
    OrderedPatch beside;
    UnpulledToMono(beside);
    std::vector<int> sideOrder(beside.links.size());
    std::iota(sideOrder.begin(), sideOrder.end(), 0);
    std::string where;
    EXPECT_TRUE(SameBits(withoutSide, PlayFresh(beside.Archive(sideOrder)), &where)) << where;
}

TEST(DynLinkOrders, ADiamondOverAMemberWithNoStreamAddsNothingToTheHeardVoiceInEveryOrder)
{
    ExpectEveryOrderPlaysTheModel([](OrderedPatch& op) { return VoicePlus(op, Diamond); }, ModelPhrase());
}

TEST(DynLinkOrders, ARootAndAReciprocalOfOneMemberWithNoStreamAddNothingInEveryOrder)
{
    ExpectEveryOrderPlaysTheModel([](OrderedPatch& op) { return VoicePlus(op, RootAndReciprocal); }, ModelPhrase());
}

TEST(DynLinkOrders, ALoopThroughADelayOverAMemberWithNoStreamAddsNothingInEveryOrder)
{
    ExpectEveryOrderPlaysTheModel([](OrderedPatch& op) { return VoicePlus(op, LoopOverNothing); }, ModelPhrase());
}

namespace {

// ---------------------------------------------------------------------------------------
// Generated groups.

struct Pin {
    CInst* inst;
    int out;
};

// Builds a random group around the heard voice: products and means of members (so that
// every value stays within -1 and 1), delays, loops through a delay, sines of members,
// members with no stream (a square root without an input, diamonds over it, sums that read
// it), members inside a module behind a dynInput and a dynOutput port, entries fed by the
// exit of a nested group, and DynToMono exits that nothing pulls; the heard exit reads a
// mean of the voice and two members, times the envelope.
class GroupGenerator {
public:
    GroupGenerator(OrderedPatch& op, unsigned seed, bool inView) : m_op(op), m_rng(seed), m_inView(inView) {}

    std::string Build()
    {
        const Voice v = LiveVoice(m_op, m_inView);
        m_envelope = v.envelope;
        CInst* const base[5] = {v.voice, v.sine, v.phase, v.envelope, v.phaseSum};
        for (int i = 0; i < 5; ++i) {
            MNode node{MKind::Base};
            node.series = i;
            Node(base[i], node);
        }
        m_half = Constant(0.5f);
        m_scale = Constant(65536.0f);
        m_pool = {{v.voice, 0}, {v.sine, 0}, {v.phase, 0}, {v.envelope, 0}, {v.phaseSum, 0}};
        const int steps = 6 + int(m_rng() % 7);
        for (int i = 0; i < steps; ++i)
            Step(int(m_rng() % 10));
        const Pin mean = Mean(Mean({v.voice, 0}, Pick()), Pick());
        const Pin heard = Op<CInstEynMult>(mean, {m_envelope, 0}, true);
        HeardExit(m_op, heard.inst, Shown());
        // The exit's gain, as HeardExit adds it.
        MNode gain{MKind::Float};
        gain.value = kGain;
        m_model.nodes.push_back(gain);
        MNode scaled{MKind::Mult};
        scaled.in[0] = Id(heard);
        scaled.in[1] = int(m_model.nodes.size()) - 1;
        m_model.nodes.push_back(scaled);
        m_heard = int(m_model.nodes.size()) - 1;
        return m_text;
    }
    // What the heard exit plays in the model.
    std::vector<float> Model() { return m_model.Play(m_heard); }

private:
    bool Shown() { return m_inView && m_shown++ < 12; }
    int Node(const CInst* inst, const MNode& node)
    {
        m_model.nodes.push_back(node);
        m_id[inst] = int(m_model.nodes.size()) - 1;
        return m_id[inst];
    }
    int Id(Pin p) const { return p.inst ? m_id.at(p.inst) : -1; }
    CInst* Constant(float value)
    {
        CInst* leaf = m_op.Value(value);
        MNode node{MKind::Float};
        node.value = value;
        Node(leaf, node);
        return leaf;
    }
    template <typename T>
    static MKind KindOf()
    {
        if constexpr (std::is_same_v<T, CInstEynAdd>)
            return MKind::Add;
        else if constexpr (std::is_same_v<T, CInstEynMult>)
            return MKind::Mult;
        else if constexpr (std::is_same_v<T, CInstEynDelay>)
            return MKind::Delay;
        else if constexpr (std::is_same_v<T, CInstEynSqrt>)
            return MKind::Sqrt;
        else if constexpr (std::is_same_v<T, CInstEynOneOverX>)
            return MKind::OneOverX;
        else if constexpr (std::is_same_v<T, CInstEynToInt>)
            return MKind::ToInt;
        else if constexpr (std::is_same_v<T, CInstEynOut>)
            return MKind::Out;
        else
            return MKind::In;
    }
    Pin Pick() { return m_pool[m_rng() % m_pool.size()]; }
    template <typename T>
    Pin Op(Pin x, Pin y = {nullptr, 0}, bool maybeShown = true)
    {
        T* op = m_op.Dyn<T>(maybeShown && Shown());
        if (x.inst)
            m_op.Link(x.inst, x.out, op, 0);
        if (y.inst)
            m_op.Link(y.inst, y.out, op, 1);
        if constexpr (!std::is_same_v<T, CInstEynToMono>) {
            MNode node{KindOf<T>()};
            node.in[0] = Id(x);
            node.in[1] = Id(y);
            Node(op, node);
        }
        return {op, 0};
    }
    Pin Mean(Pin a, Pin b) { return Op<CInstEynMult>(Op<CInstEynAdd>(a, b), {m_half, 0}); }
    Pin NoStream() { return Op<CInstEynSqrt>({nullptr, 0}, {nullptr, 0}, false); }
    void Step(int kind)
    {
        switch (kind) {
        case 0:
            m_text += "product ";
            m_pool.push_back(Op<CInstEynMult>(Pick(), Pick()));
            break;
        case 1:
            m_text += "mean ";
            m_pool.push_back(Mean(Pick(), Pick()));
            break;
        case 2:
            m_text += "delay ";
            m_pool.push_back(Op<CInstEynDelay>(Pick()));
            break;
        case 3: {
            m_text += "loop ";
            Pin d = Op<CInstEynDelay>({nullptr, 0});
            const Pin a = Pick();
            const Pin sum = m_rng() % 2 ? Op<CInstEynAdd>(d, a) : Op<CInstEynAdd>(a, d);
            const Pin mean = Op<CInstEynMult>(sum, {m_half, 0});
            m_op.Link(mean.inst, 0, d.inst, 0);
            m_model.nodes[size_t(Id(d))].in[0] = Id(mean);
            m_pool.push_back(d);
            m_pool.push_back(mean);
            break;
        }
        case 4: {
            m_text += "diamond ";
            const Pin u = NoStream();
            if (m_rng() % 2)
                m_pool.push_back(Op<CInstEynAdd>(u, u));
            else
                m_pool.push_back(Op<CInstEynAdd>(Op<CInstEynSqrt>(u), Op<CInstEynOneOverX>(u)));
            break;
        }
        case 5: {
            m_text += "sine ";
            const Pin index = Op<CInstEynToInt>(Op<CInstEynMult>(Pick(), {m_scale, 0}));
            CInstEynTable* sine = m_op.Dyn<CInstEynTable>(Shown(), kSineTypeId);
            m_op.Link(index.inst, 0, sine, 0);
            MNode node{MKind::Sine};
            node.in[0] = Id(index);
            Node(sine, node);
            m_pool.push_back({sine, 0});
            break;
        }
        case 6:
            m_text += "module ";
            m_pool.push_back(Module(Pick()));
            break;
        case 7: {
            m_text += "tomono ";
            const Pin shaped = Op<CInstEynMult>(Op<CInstEynAdd>(Pick(), Pick()), {m_envelope, 0});
            Op<CInstEynToMono>(shaped);
            break;
        }
        case 8: {
            m_text += "nested ";
            const Pin exit = Op<CInstEynOut>(Pick());
            m_pool.push_back(Op<CInstEynIn>(exit));
            break;
        }
        case 9:
            m_text += "sum-with-nothing ";
            m_pool.push_back(m_rng() % 2 ? Op<CInstEynAdd>(Pick(), NoStream()) : Op<CInstEynAdd>(NoStream(), Pick()));
            break;
        }
    }
    // (x + 0.25) x 0.5 inside a module of its own, x coming in through a dynInput port.
    Pin Module(Pin x)
    {
        SchematicBuilder& b = m_op.p.Builder();
        CInstModule* module = b.AddModule(b.Root(), 250, 2 + 6 * m_modules++);
        CInstAllIn* in = b.AddInputPort(module, "dynInput");
        CInstAllOut* out = b.AddOutputPort(module, "dynOutput");
        module->RebuildConnectors();
        auto value = [&](float v) {
            CInstEynFloat* leaf = b.Add<CInstEynFloat>(module, TableRecord(CInstEynFloat::kTypeId));
            m_op.Link(AddNumberBox(b, v, module), 0, leaf, 0);
            return leaf;
        };
        CInstEynAdd* sum = b.Add<CInstEynAdd>(module, TableRecord(CInstEynAdd::kTypeId));
        CInstEynMult* mean = b.Add<CInstEynMult>(module, TableRecord(CInstEynMult::kTypeId));
        m_op.Link(x.inst, x.out, module, 0);
        m_op.Link(in, 0, sum, 0);
        m_op.Link(value(0.25f), 0, sum, 1);
        m_op.Link(sum, 0, mean, 0);
        m_op.Link(value(0.5f), 0, mean, 1);
        m_op.Link(mean, 0, out, 0);
        // The ports carry x in and the mean out.
        MNode quarter{MKind::Float}, half{MKind::Float}, add{MKind::Add}, product{MKind::Mult};
        quarter.value = 0.25f;
        half.value = 0.5f;
        const int q = Node(nullptr, quarter), h = Node(nullptr, half);
        add.in[0] = Id(x);
        add.in[1] = q;
        product.in[0] = Node(sum, add);
        product.in[1] = h;
        Node(module, product);
        return {module, 0};
    }

    OrderedPatch& m_op;
    std::mt19937 m_rng;
    bool m_inView;
    int m_shown = 0;
    int m_modules = 0;
    CInst* m_envelope = nullptr;
    CInst* m_half = nullptr;
    CInst* m_scale = nullptr;
    std::vector<Pin> m_pool;
    std::string m_text;
    GroupModel m_model;
    std::map<const CInst*, int> m_id;
    int m_heard = -1;
};

std::vector<int> Identity(size_t n)
{
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    return order;
}
std::vector<int> Shuffled(size_t n, unsigned seed)
{
    std::vector<int> order = Identity(n);
    std::shuffle(order.begin(), order.end(), std::mt19937(seed));
    return order;
}

constexpr unsigned kGeneratedGroups = 200;
constexpr int kOrdersEach = 6;
constexpr unsigned kEditedGroups = 40;

}  // namespace

TEST(DynGeneratedOrders, EveryGeneratedGroupPlaysTheModelAndTheSameBitsInEveryOrderOfItsLinks)
{
    int sounding = 0, offModel = 0;
    for (unsigned seed = 1; seed <= kGeneratedGroups; ++seed) {
        MessageRecorder messages;
        std::string text;
        size_t count = 0;
        std::vector<float> model;
        {
            OrderedPatch probe;
            GroupGenerator generator(probe, seed, false);
            text = generator.Build();
            model = generator.Model();
            count = probe.links.size();
        }
        SCOPED_TRACE("group " + std::to_string(seed) + ": " + text);
        std::vector<float> first;
        for (int k = 0; k < kOrdersEach; ++k) {
            OrderedPatch patch;
            GroupGenerator(patch, seed, false).Build();
            std::vector<int> order = k == 1 ? Identity(count) : Shuffled(count, seed * 100 + unsigned(k));
            if (k == 1)
                std::reverse(order.begin(), order.end());
            else if (k == 0)
                order = Identity(count);
            const std::vector<float> played = PlayFresh(patch.Archive(order));
            std::string where;
            if (k == 0) {
                first = played;
                sounding += Peak(played, 0, played.size()) > 0.0;
                where = AgainstModel(played, model);
                if (!where.empty())
                    ++offModel;
                EXPECT_TRUE(where.empty()) << "against the model: " << where;
            } else
                EXPECT_TRUE(SameBits(first, played, &where)) << "order " << k << " against the links' own order: " << where;
        }
        ExpectOnlyStartupMessages(messages);
    }
    // The heard exit reads a quarter of the voice, whatever else its mean reads.
    EXPECT_EQ(int(kGeneratedGroups), sounding) << "generated groups that sound";
    EXPECT_EQ(0, offModel) << "generated groups off the model";
}

namespace {

// Hold a note across the edit, let it go, and play until its unit is gone.
template <typename Edit>
void EditWhileANoteSounds(PlayedInstance& play, Edit edit)
{
    play.Midi(0x90, kNote + 7, 100);
    play.Blocks(2);
    edit();
    play.Blocks(2);
    play.Midi(0x80, kNote + 7, 0);
    play.Blocks(2);
    play.Drain(8);
}

// A link by the grid places of its ends.
struct PlacedLink {
    POINT from;
    int out;
    POINT to;
    int in;
};

CInstInput* InputAt(PlayedInstance& play, const PlacedLink& link)
{
    CInst* to = play.At(link.to);
    return to ? to->GetInput(link.in) : nullptr;
}

// The link taken away in the editor while a note sounds, then drawn again while another
// sounds: a note after each edit plays what a fresh instance of the same links plays, bit
// for bit; after it is drawn again it stands last in the level's list, in another order
// than the fresh instance's. `model`, when given, is what the group plays without the link.
void ExpectEditsPlayFreshLoads(const std::function<void(OrderedPatch&)>& build, int edited,
                               const std::vector<float>* model)
{
    MessageRecorder messages;
    size_t count = 0;
    PlacedLink link{};
    {
        OrderedPatch probe;
        build(probe);
        count = probe.links.size();
        const LinkSpec& spec = probe.links[size_t(edited)];
        link = PlacedLink{PlayedPatch::PlaceOf(spec.from), spec.out, PlayedPatch::PlaceOf(spec.to), spec.in};
    }
    std::vector<float> withLink, withoutLink;
    {
        OrderedPatch patch;
        build(patch);
        withLink = PlayFresh(patch.Archive(Identity(count)));
    }
    {
        OrderedPatch patch;
        build(patch);
        withoutLink = PlayFresh(patch.Archive(Identity(count), edited));
    }
    if (model) {
        const std::string where = AgainstModel(withoutLink, *model);
        EXPECT_TRUE(where.empty()) << "a fresh instance without the link, against the model: " << where;
    }
    OrderedPatch patch;
    build(patch);
    PlayedInstance play(patch.Archive(Identity(count)), true);
    ASSERT_NE(nullptr, play.Effect());
    ASSERT_NE(nullptr, play.Window());
    CInstInput* input = InputAt(play, link);
    ASSERT_NE(nullptr, input) << "the link's input end stands where the patch put it";
    CInst* producer = play.At(link.from);
    ASSERT_NE(nullptr, producer);
    play.Blocks(1);
    std::string where;
    EXPECT_TRUE(SameBits(withLink, Phrase(play), &where))
        << "before any edit, against a fresh instance: " << where;

    EditWhileANoteSounds(play, [&] { play.TakeAwayLinkInto(input); });
    const std::vector<float> afterTakingAway = Phrase(play);
    EXPECT_TRUE(SameBits(withoutLink, afterTakingAway, &where))
        << "the link taken away, against a fresh instance without it: " << where;
    if (model) {
        const std::string off = AgainstModel(afterTakingAway, *model);
        EXPECT_TRUE(off.empty()) << "the link taken away, against the model: " << off;
    }
    EditWhileANoteSounds(play, [&] { play.DrawLink(producer->GetOutput(link.out), input); });
    EXPECT_TRUE(SameBits(withLink, Phrase(play), &where))
        << "the link drawn again, against a fresh instance with it: " << where;
    EXPECT_EQ(0, play.m_nonFinite) << "samples that are not finite numbers, the held notes' among them";
    ExpectOnlyStartupMessages(messages);
}

}  // namespace

TEST(DynEditsInOrders, ALinkOfAGeneratedGroupTakenAwayAndDrawnAgainWhileNotesSoundPlaysAsFreshInstances)
{
    for (unsigned seed = 1; seed <= kEditedGroups; ++seed) {
        std::string text;
        std::vector<int> candidates;
        {
            OrderedPatch probe;
            text = GroupGenerator(probe, seed + 1000, true).Build();
            for (int k = 0; k < int(probe.links.size()); ++k) {
                const LinkSpec& l = probe.links[size_t(k)];
                if (probe.shown.count(l.from) && probe.shown.count(l.to))
                    candidates.push_back(k);
            }
        }
        SCOPED_TRACE("group " + std::to_string(seed + 1000) + ": " + text);
        ASSERT_FALSE(candidates.empty());
        const int edited = candidates[std::mt19937(seed)() % candidates.size()];
        SCOPED_TRACE("edited link " + std::to_string(edited));
        ExpectEditsPlayFreshLoads([seed](OrderedPatch& op) { GroupGenerator(op, seed + 1000, true).Build(); }, edited,
                                  nullptr);
    }
}

TEST(DynEditsInOrders, AMemberReadTwiceThatLosesItsInputInTheEditorLeavesItsSumReadingZeros)
{
    // heard = voice + 0.25 x (R + R), R = Sqrt(0.25). Without R's input, R + R takes no part
    // and its reader reads zeros: the heard voice alone, not what R + R held before.
    int edited = -1;
    auto build = [&edited](OrderedPatch& op) {
        const Voice v = LiveVoice(op);
        CInst* source = op.Value(0.25f, true);
        CInstEynSqrt* root = op.Dyn<CInstEynSqrt>(true);
        edited = op.Link(source, 0, root, 0);
        CInst* twice = op.Op<CInstEynAdd>(root, root, true);
        CInst* quarter = op.Op<CInstEynMult>(twice, op.Value(0.25f));
        HeardExit(op, op.Op<CInstEynAdd>(v.voice, quarter));
    };
    {
        OrderedPatch probe;
        build(probe);
    }
    const std::vector<float> model = ModelPhrase();
    ExpectEditsPlayFreshLoads(build, edited, &model);
}

TEST(DynLinkOrders, WithTheEditorOpenAToMonoThatNothingPullsShowsNothingAndTakesNoSound)
{
    // The first 24 orders of the side group's links, each instance with its editor open and
    // idled after the phrase, so that queued messages are shown.
    const std::vector<float> model = ModelPhrase();
    std::vector<int> chosen;
    size_t count = 0;
    {
        OrderedPatch probe;
        chosen = UnpulledToMono(probe);
        count = probe.links.size();
    }
    std::vector<int> permutation = chosen;
    std::sort(permutation.begin(), permutation.end());
    for (int k = 0; k < 24; ++k, std::next_permutation(permutation.begin(), permutation.end())) {
        SCOPED_TRACE("order " + OrderText(permutation));
        MessageRecorder messages;
        OrderedPatch patch;
        UnpulledToMono(patch);
        PlayedInstance play(patch.Archive(OrderFor(count, chosen, permutation, unsigned(k))), true);
        ASSERT_NE(nullptr, play.Effect());
        ASSERT_NE(nullptr, play.Window());
        play.Blocks(1);
        const std::vector<float> played = Phrase(play);
        for (int i = 0; i < 3; ++i) {
            play.Effect()->dispatcher(play.Effect(), effEditIdle, 0, 0, nullptr, 0.0f);
            PumpMessages();
        }
        const std::string where = AgainstModel(played, model);
        EXPECT_TRUE(where.empty()) << "against the model: " << where;
        ExpectOnlyStartupMessages(messages);
    }
    g_unitsKept = 0;
}
