// Edits of a compiled stream group while a note plays: an instance made through the plug-in
// entry plays a voice through a Dyn group, and the user deletes one of its members with the
// editor's red cross, or takes a link of the group away and draws it again, while the host's
// audio thread goes on rendering and strikes many short notes, so that voice units are made
// after each edit. Every sample of both channels must be a finite number. The same with a
// mono exit in place of the mix-down, and with a member linked in by drawing links.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "components/InstADSR.h"
#include "components/InstEynADSR.h"
#include "components/InstEynAdd.h"
#include "components/InstEynDelay.h"
#include "components/InstEynFloat.h"
#include "components/InstEynFreqToTableIndex.h"
#include "components/InstEynIn.h"
#include "components/InstEynMult.h"
#include "components/InstEynOneOverX.h"
#include "components/InstEynOut.h"
#include "components/InstEynPower2.h"
#include "components/InstEynSaw.h"
#include "components/InstEynSqrt.h"
#include "components/InstEynTable.h"
#include "components/InstEynToMono.h"
#include "components/InstEynToInt.h"
#include "components/InstEynWrap.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Schematic.h"
#include "engine/codegen/DynCode.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr int kZoom = CVstWnd::kSchematicZoom;
constexpr int kBlock = 256;
constexpr int kHeldKey = 60;
constexpr int kProbeKey = 69;
constexpr int kChordRounds = 12;
constexpr int kChordKeys = 5;  // one more than a unit has lanes
constexpr int kProbeBlocks = 6;
constexpr int kMaxDrainBlocks = 400;
constexpr DWORD kWaitMilliseconds = 60000;
const POINT kEmptySpace = {30, 8};  // a grid point that no component covers

// The members of the voice that the rows name.
enum class Role { None, Envelope, EnvelopeEntry, Head, Unit, Scale, Offset, Sum, Reciprocal, VelocityEntry, Gate, Exit, Spare };

// What the head of the group computes from the envelope's entry: the row's own member type
// takes the head's role.
enum class Head { Entry, Sqrt, Power2, Delay, Wrap, DynEnvelope, ToInt, Sine, Cosine, Exp2, FreqToIndex, Saw };

constexpr short kSine = 172, kCosine = 171, kExp2 = 183;

// A voice through one Dyn group:
//   head(entry of an envelope) x 1.0 + 2.0 -> 1/x -> x entry of the velocity -> exit -> mix-down.
// The head stays at -1 or above, so the voice plays velocity / (head + 2). The velocity's
// entry carries each new unit from the note-to-voice component down to the mix-down. A
// unit whose block no data pass filled reads zeros in the head's product and the sum, and
// the reciprocal of their 0 is infinite. Each component stands on a grid place of its own,
// so that the editor finds it under the pointer.
// With a mono exit, the group's DynToMono stands in for the mix-down and feeds both outputs.
// A spare square root, when asked for, stands unlinked, or linked in between the sum and the
// reciprocal.
enum class ExitKind { Out, ToMono };
enum class Spare { None, Unlinked, LinkedIn };

class GroupVoice {
public:
    explicit GroupVoice(Head head, ExitKind exitKind = ExitKind::Out, Spare spare = Spare::None)
        : m_ends(BuildVoiceEnds(m_b))
    {
        PlaceVoiceEnds(m_ends, 50, 64);
        CInst* scaled = Op<CInstEynMult>(Role::Scale, BuildHead(head), Value(1.0f, Role::Unit));
        CInst* sum = Op<CInstEynAdd>(Role::Sum, scaled, Value(2.0f, Role::Offset));
        CInst* reciprocal = Op<CInstEynOneOverX>(Role::Reciprocal, spare == Spare::LinkedIn
                                                                      ? Op<CInstEynSqrt>(Role::Spare, sum)
                                                                      : sum);
        if (spare == Spare::Unlinked)
            Dyn<CInstEynSqrt>(Role::Spare);
        auto* velocity = Dyn<CInstEynIn>(Role::VelocityEntry);
        m_b.Link(m_ends.notes, CInstNoteToGF::kVelOutput, velocity, 0);
        CInst* gate = Op<CInstEynMult>(Role::Gate, reciprocal, velocity);
        if (exitKind == ExitKind::Out) {
            m_b.Link(Op<CInstEynOut>(Role::Exit, gate), 0, m_ends.mono, 0);
        } else {
            DeleteFromLevel(m_ends.mono);
            CInst* exit = Op<CInstEynToMono>(Role::Exit, gate);
            m_b.Link(exit, 0, m_ends.left, 0);
            m_b.Link(exit, 0, m_ends.right, 0);
        }
    }
    ArchiveBytes Archive() { return WriteSchematicArchive(m_b.Root(), InstrumentHeader(false)); }
    POINT PlaceOf(Role role) const { return m_places.at(role); }

private:
    // The next free place of a lattice below the voice ends.
    void Place(CInst* inst, Role role)
    {
        const int n = m_placed++;
        inst->m_x = BYTE(4 + 10 * (n % 7));
        inst->m_y = BYTE(26 + 8 * (n / 7));
        if (role != Role::None && m_places.find(role) == m_places.end())
            m_places[role] = POINT{inst->m_x, inst->m_y};
    }
    template <typename T>
    T* Dyn(Role role, short typeId = T::kTypeId)
    {
        T* inst = m_b.Add<T>(m_b.Root(), TableRecord(typeId));
        Place(inst, role);
        return inst;
    }
    template <typename T>
    CInst* Op(Role role, CInst* x, CInst* y = nullptr, short typeId = T::kTypeId)
    {
        T* op = Dyn<T>(role, typeId);
        m_b.Link(x, 0, op, 0);
        if (y)
            m_b.Link(y, 0, op, 1);
        return op;
    }
    CInst* Value(float value, Role role = Role::None)
    {
        auto* leaf = Dyn<CInstEynFloat>(role);
        m_b.Link(AddNumberBox(m_b, value), 0, leaf, 0);
        return leaf;
    }
    void Times(CInst* envelope)
    {
        const float times[4] = {0.001f, 0.01f, 0.5f, 0.01f};
        for (int i = 0; i < 4; ++i)
            m_b.Link(AddNumberBox(m_b, times[i]), 0, envelope, i);
    }
    // The entry of a hand-written envelope of quick attack, decay and release.
    CInst* EnvelopeEntry()
    {
        auto* envelope = m_b.Add<CInstADSR>(m_b.Root(), ToolboxRecord("ADSR"));
        Place(envelope, Role::Envelope);
        Times(envelope);
        return Op<CInstEynIn>(Role::EnvelopeEntry, envelope);
    }
    CInst* Index(Role role = Role::None) { return Op<CInstEynToInt>(role, EnvelopeEntry()); }
    CInst* BuildHead(Head head)
    {
        switch (head) {
        case Head::Entry: return EnvelopeEntry();
        case Head::Sqrt:
            // The envelope's release may end a little below 0: the root is of at least 1.
            return Op<CInstEynSqrt>(Role::Head, Op<CInstEynAdd>(Role::None, EnvelopeEntry(), Value(1.0f)));
        case Head::Power2: return Op<CInstEynPower2>(Role::Head, EnvelopeEntry());
        case Head::Delay: return Op<CInstEynDelay>(Role::Head, EnvelopeEntry());
        case Head::Wrap: return Op<CInstEynWrap>(Role::Head, EnvelopeEntry(), Value(0.5f));
        case Head::DynEnvelope: {
            auto* envelope = Dyn<CInstEynADSR>(Role::Head);
            Times(envelope);
            return envelope;
        }
        case Head::ToInt: return Op<CInstEynTable>(Role::None, Index(Role::Head), nullptr, kSine);
        case Head::Sine: return Op<CInstEynTable>(Role::Head, Index(), nullptr, kSine);
        case Head::Cosine: return Op<CInstEynTable>(Role::Head, Index(), nullptr, kCosine);
        case Head::Exp2: return Op<CInstEynTable>(Role::Head, Index(), nullptr, kExp2);
        case Head::FreqToIndex:
            return Op<CInstEynTable>(Role::None, Op<CInstEynFreqToTableIndex>(Role::Head, Index()), nullptr, kSine);
        case Head::Saw: {
            CInst* index = Index();
            return Op<CInstEynSaw>(Role::Head, index, index);
        }
        }
        return nullptr;
    }

    SchematicBuilder m_b;
    VelocityChain m_ends;
    std::map<Role, POINT> m_places;  // of the component in each named role
    int m_placed = 0;
};

// The component standing on the grid place in the level.
CInst* PlacedAt(CSchematic* level, POINT place)
{
    for (int i = 0; i < level->m_insts.GetSize(); ++i) {
        CInst* inst = level->m_insts.GetAt(i);
        if (inst && inst->m_x == place.x && inst->m_y == place.y)
            return inst;
    }
    return nullptr;
}

POINT Pixel(int gx, int gy) { return POINT{kZoom * gx, kZoom * gy}; }
POINT PinPoint(CInstInput* in) { return Pixel(in->GetX(), in->GetY()); }
POINT PinPoint(CInstOutput* out) { return Pixel(out->GetX(), out->GetY()); }

void Drag(CVstWnd* wnd, POINT from, POINT to)
{
    MouseDown(wnd, from.x, from.y);
    MouseMove(wnd, (from.x + to.x) / 2, (from.y + to.y) / 2);
    MouseMove(wnd, to.x, to.y);
    MouseUp(wnd, to.x, to.y);
}

// The host's audio thread: one block after another, MIDI sent right before a block as a
// host sends it, every sample of both channels checked. It strikes a note and holds it
// until the first edit is done, then lets it go. After each edit it strikes rounds of short
// chords, each of more keys than a unit has lanes, so that units are made after the edit,
// and plays on until every voice has ended and its unit is gone. With a probe it plays one
// note on the quiet synth before the first edit and after the last, and keeps its samples.
class AudioThread {
public:
    AudioThread(AEffect* effect, CSynth* synth, int edits, bool probe)
        : m_effect(effect), m_synth(synth), m_edits(edits), m_bProbe(probe), m_thread([this] { Run(); })
    {
    }
    ~AudioThread()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // Waits, letting this thread's messages run, until the thread is ready for the edit:
    // the held note sounds (edit 0), or every voice struck after the edit before has ended.
    bool WaitUntilReadyFor(int edit) { return WaitUntil([&] { return m_ready > edit; }); }
    void EditDone() { ++m_editsDone; }
    // Waits until the thread has played everything after the last edit.
    bool Finish()
    {
        const bool finished = WaitUntil([&] { return bool(m_finished); });
        m_stop = true;
        m_thread.join();
        return finished;
    }

    // Read once the thread has finished.
    std::string m_firstNonFinite;  // where the first sample that is not a finite number came
    int m_nonFinite = 0;
    std::vector<float> m_probeBefore;
    std::vector<float> m_probeAfter;
    std::vector<int> m_unitsMade;  // by the notes struck after each edit

private:
    template <typename Condition>
    bool WaitUntil(Condition condition)
    {
        const DWORD start = ::GetTickCount();
        while (!condition()) {
            if (m_finished || ::GetTickCount() - start > kWaitMilliseconds)
                return condition();
            PumpMessages();
            ::Sleep(1);
        }
        return true;
    }
    void Run()
    {
        Block();  // the first block builds the code
        if (m_bProbe)
            Probe(m_probeBefore);
        SendMidi(m_effect, 0x90, kHeldKey, 100);
        for (int i = 0; i < 8; ++i)
            Block();
        m_phase = "the held note";
        for (int edit = 0; edit < m_edits && !m_stop; ++edit) {
            m_ready = edit + 1;
            // The audio goes on while the editor edits.
            while (m_editsDone <= edit && !m_stop)
                Block();
            m_phase = "after edit " + std::to_string(edit + 1);
            if (edit == 0)
                SendMidi(m_effect, 0x80, kHeldKey, 0);
            const DWORD firstUnit = DynCodeIdCounter;
            Chords();
            m_unitsMade.push_back(int(DynCodeIdCounter - firstUnit));
            Drain();
        }
        if (m_bProbe)
            Probe(m_probeAfter);
        m_finished = true;
    }
    void Block(std::vector<float>* keep = nullptr)
    {
        float left[kBlock], right[kBlock];
        float* outputs[2] = {left, right};
        m_effect->processReplacing(m_effect, nullptr, outputs, kBlock);
        for (int i = 0; i < kBlock; ++i) {
            if (std::isfinite(left[i]) && std::isfinite(right[i]))
                continue;
            if (m_nonFinite++ == 0)
                m_firstNonFinite = m_phase + ": tick " + std::to_string(m_ticks + i) + " plays " +
                                   std::to_string(left[i]) + ", " + std::to_string(right[i]);
        }
        if (keep)
            keep->insert(keep->end(), left, left + kBlock);
        m_ticks += kBlock;
        // A host renders about one block per 6 ms; this one leaves the editor some room.
        ::Sleep(1);
    }
    void Chords()
    {
        for (int round = 0; round < kChordRounds && !m_stop; ++round) {
            for (int k = 0; k < kChordKeys; ++k)
                SendMidi(m_effect, 0x90, Key(round, k), 100);
            Block();
            Block();
            for (int k = 0; k < kChordKeys; ++k)
                SendMidi(m_effect, 0x80, Key(round, k), 0);
            Block();
            Block();
        }
    }
    static int Key(int round, int k) { return 40 + (round * kChordKeys + k) % 24; }
    // Plays until every voice has ended and its unit is gone.
    void Drain()
    {
        for (int i = 0; i < kMaxDrainBlocks && m_synth->m_voiceUnits.GetSize() > 0 && !m_stop; ++i)
            Block();
    }
    void Probe(std::vector<float>& samples)
    {
        SendMidi(m_effect, 0x90, kProbeKey, 100);
        for (int i = 0; i < kProbeBlocks; ++i)
            Block(&samples);
        SendMidi(m_effect, 0x80, kProbeKey, 0);
        for (int i = 0; i < kProbeBlocks; ++i)
            Block(&samples);
        Drain();
    }

    AEffect* m_effect;
    CSynth* m_synth;
    const int m_edits;
    const bool m_bProbe;
    std::string m_phase = "before the edit";
    long long m_ticks = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_ready{0};
    std::atomic<int> m_editsDone{0};
    std::thread m_thread;
};

// The voice's instance made through the entry, its editor open on a host window.
class PlayingVoice {
public:
    explicit PlayingVoice(GroupVoice& voice) : m_voice(voice)
    {
        {
            ScopedSchematicFile file(voice.Archive());
            m_instance = std::make_unique<EntryInstance>();
        }
        if (AEffect* effect = m_instance->Effect()) {
            effect->dispatcher(effect, effEditOpen, 0, 0, m_host.m_hWnd, 0.0f);
            m_wnd = EditorWindowOf(m_instance->Synth());
        }
    }
    ~PlayingVoice()
    {
        if (AEffect* effect = m_instance->Effect())
            effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    }
    AEffect* Effect() { return m_instance->Effect(); }
    CSynth* Synth() { return m_instance->Synth(); }
    CVstWnd* Window() { return m_wnd; }
    CSchematic* Level() { return Synth()->m_pRoot->GetSchematic(); }
    CInst* Member(Role role) { return PlacedAt(Level(), m_voice.PlaceOf(role)); }

private:
    GroupVoice& m_voice;
    HostWindow m_host;
    std::unique_ptr<EntryInstance> m_instance;
    CVstWnd* m_wnd = nullptr;
};

void ExpectNoMessages(const MessageRecorder& messages)
{
    for (const std::string& text : messages.Texts())
        ADD_FAILURE() << text;
}

// The probe note sounds, and as the expected one did.
void ExpectTheSameProbe(const std::vector<float>& expected, const std::vector<float>& played)
{
    ASSERT_EQ(expected.size(), played.size());
    float peak = 0.0f;
    for (float s : expected)
        peak = std::fmax(peak, std::fabs(s));
    EXPECT_GT(peak, 0.1f) << "the probe note sounds";
    for (size_t i = 0; i < expected.size(); ++i)
        ASSERT_NEAR(expected[i], played[i], 1e-6f) << "probe tick " << i;
}

// The probe note of a voice that nobody edits.
std::vector<float> UneditedProbe(GroupVoice& voice)
{
    PlayingVoice play(voice);
    if (!play.Effect())
        return {};
    AudioThread audio(play.Effect(), play.Synth(), 0, true);
    audio.Finish();
    return audio.m_probeBefore;
}

// The link into the input is dropped on empty space, then drawn again from the output 0 of
// from, with the real mouse; the audio thread is told after each of the two edits.
void TakeAwayAndDrawAgain(PlayingVoice& play, AudioThread& audio, CInst* from, CInstInput* input)
{
    Drag(play.Window(), PinPoint(input), Pixel(kEmptySpace.x, kEmptySpace.y));
    EXPECT_EQ(0, input->GetLinkCount());
    audio.EditDone();
    ASSERT_TRUE(audio.WaitUntilReadyFor(1));
    Drag(play.Window(), PinPoint(from->GetOutput(0)), PinPoint(input));
    EXPECT_EQ(1, input->GetLinkCount());
    audio.EditDone();
}

}  // namespace

TEST(CompiledGroupEdits, EveryMemberTypeDeletedWhileANotePlaysLeavesEverySampleFinite)
{
    const struct {
        const char* type;
        Head head;
        Role deleted;
    } rows[] = {
        {"DynIn", Head::Entry, Role::EnvelopeEntry},
        {"DynOut", Head::Entry, Role::Exit},
        {"DynAdd", Head::Entry, Role::Sum},
        // The gate: the exit then reads nothing and gives its zeroed row. (The head's product
        // deleted would leave the sum with one input: it takes no part, the reciprocal reads
        // zeros for it and gives infinity, as the operator does for 0.)
        {"DynMult", Head::Entry, Role::Gate},
        // The 1.0 of the head's product: the product still answers the head's speed but takes
        // no part, and the sum adds the offset to zeros. (Without the offset the sum would
        // take no part, and the reciprocal of its zeros is infinite.)
        {"DynFloat", Head::Entry, Role::Unit},
        {"DynToInt", Head::ToInt, Role::Head},
        {"DynDelay", Head::Delay, Role::Head},
        {"DynTableCosine", Head::Cosine, Role::Head},
        {"DynTableSine", Head::Sine, Role::Head},
        {"DynSqrt", Head::Sqrt, Role::Head},
        {"DynADSR", Head::DynEnvelope, Role::Head},
        {"DynTableExp2", Head::Exp2, Role::Head},
        {"DynOneOverX", Head::Entry, Role::Reciprocal},
        {"DynWrap", Head::Wrap, Role::Head},
        {"DynSaw", Head::Saw, Role::Head},
        {"DynFreqToTableIndex", Head::FreqToIndex, Role::Head},
        {"DynPower2", Head::Power2, Role::Head},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.type);
        MessageRecorder messages;
        GroupVoice voice(row.head);
        PlayingVoice play(voice);
        // Start-up's own notes about the test program's file are not this test's.
        messages.Clear();
        ASSERT_NE(nullptr, play.Effect());
        ASSERT_NE(nullptr, play.Window());
        CInst* doomed = play.Member(row.deleted);
        ASSERT_NE(nullptr, doomed);

        AudioThread audio(play.Effect(), play.Synth(), 1, false);
        ASSERT_TRUE(audio.WaitUntilReadyFor(0));
        ClickDelete(play.Window(), doomed);
        EXPECT_FALSE(Holds(play.Level(), doomed));
        audio.EditDone();
        ASSERT_TRUE(audio.Finish());
        EXPECT_EQ(0, audio.m_nonFinite) << audio.m_firstNonFinite;
        EXPECT_GE(audio.m_unitsMade.at(0), 2) << "units made after the delete";
        ExpectNoMessages(messages);
    }
}

TEST(CompiledGroupEdits, ALinkOfTheGroupTakenAwayAndDrawnAgainLeavesEverySampleFiniteAndSoundsAsBefore)
{
    const struct {
        const char* name;
        Role from;
        Role to;
        int input;
    } rows[] = {
        {"the sum into the reciprocal", Role::Sum, Role::Reciprocal, 0},
        // Links of the product, not of the sum: the sum without one input would take no part,
        // and the reciprocal of its zeros is infinite.
        {"the entry into the head's product", Role::EnvelopeEntry, Role::Scale, 0},
        {"the 1.0 into the head's product", Role::Unit, Role::Scale, 1},
        {"the reciprocal into the gate", Role::Reciprocal, Role::Gate, 0},
        {"the velocity's entry into the gate", Role::VelocityEntry, Role::Gate, 1},
        {"the envelope into its entry", Role::Envelope, Role::EnvelopeEntry, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MessageRecorder messages;
        GroupVoice voice(Head::Entry);
        PlayingVoice play(voice);
        messages.Clear();
        ASSERT_NE(nullptr, play.Effect());
        ASSERT_NE(nullptr, play.Window());
        CInst* from = play.Member(row.from);
        CInst* to = play.Member(row.to);
        ASSERT_TRUE(from && to);
        CInstInput* input = to->GetInput(row.input);
        ASSERT_EQ(1, input->GetLinkCount());

        AudioThread audio(play.Effect(), play.Synth(), 2, true);
        ASSERT_TRUE(audio.WaitUntilReadyFor(0));
        // The link's input end dropped on empty space takes the link away.
        TakeAwayAndDrawAgain(play, audio, from, input);
        ASSERT_TRUE(audio.Finish());

        EXPECT_EQ(0, audio.m_nonFinite) << audio.m_firstNonFinite;
        for (int edit = 0; edit < 2; ++edit)
            EXPECT_GE(audio.m_unitsMade.at(size_t(edit)), 2) << "units made after edit " << edit + 1;
        ExpectTheSameProbe(audio.m_probeBefore, audio.m_probeAfter);
        ExpectNoMessages(messages);
    }
}

TEST(CompiledGroupEdits, EditsOfAGroupWithAMonoExitWhileANotePlaysLeaveEverySampleFiniteAndRaiseNoMessage)
{
    // The mono exit adopts each unit the notes make and builds it for the group as it then
    // stands. No audio output pulls its mono sample, so the voice is silent: what is checked
    // is the builds after each edit, not the sound.
    const struct {
        const char* name;
        Role deleted;          // with the red cross, or
        Role from, to;         // a link taken away and drawn again
        int input;
    } rows[] = {
        {"the reciprocal deleted", Role::Reciprocal, Role::None, Role::None, 0},
        {"the sum deleted", Role::Sum, Role::None, Role::None, 0},
        {"the envelope's entry deleted", Role::EnvelopeEntry, Role::None, Role::None, 0},
        {"the sum into the reciprocal taken away and drawn again", Role::None, Role::Sum, Role::Reciprocal, 0},
        {"the gate into the exit taken away and drawn again", Role::None, Role::Gate, Role::Exit, 0},
        {"the envelope into its entry taken away and drawn again", Role::None, Role::Envelope, Role::EnvelopeEntry, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        MessageRecorder messages;
        GroupVoice voice(Head::Entry, ExitKind::ToMono);
        PlayingVoice play(voice);
        messages.Clear();
        ASSERT_NE(nullptr, play.Effect());
        ASSERT_NE(nullptr, play.Window());
        const bool redraw = row.deleted == Role::None;
        AudioThread audio(play.Effect(), play.Synth(), redraw ? 2 : 1, false);
        ASSERT_TRUE(audio.WaitUntilReadyFor(0));
        if (!redraw) {
            CInst* doomed = play.Member(row.deleted);
            ASSERT_NE(nullptr, doomed);
            ClickDelete(play.Window(), doomed);
            EXPECT_FALSE(Holds(play.Level(), doomed));
            audio.EditDone();
        } else {
            CInst* from = play.Member(row.from);
            CInst* to = play.Member(row.to);
            ASSERT_TRUE(from && to);
            CInstInput* input = to->GetInput(row.input);
            ASSERT_EQ(1, input->GetLinkCount());
            TakeAwayAndDrawAgain(play, audio, from, input);
        }
        ASSERT_TRUE(audio.Finish());
        EXPECT_EQ(0, audio.m_nonFinite) << audio.m_firstNonFinite;
        for (size_t edit = 0; edit < audio.m_unitsMade.size(); ++edit)
            EXPECT_GE(audio.m_unitsMade[edit], 2) << "units made after edit " << edit + 1;
        ExpectNoMessages(messages);
    }
}

TEST(CompiledGroupEdits, AMemberLinkedInWithTheEditorWhileANotePlaysSoundsInTheNotesStruckAfter)
{
    // A square root that stood unlinked is drawn in between the sum and the reciprocal: the
    // sum's link into the reciprocal taken away, then the sum into the root and the root into
    // the reciprocal. A note struck after the last edit sounds as the voice built that way.
    {
        GroupVoice linkedIn(Head::Entry, ExitKind::Out, Spare::LinkedIn);
        const std::vector<float> expected = UneditedProbe(linkedIn);

        MessageRecorder messages;
        GroupVoice voice(Head::Entry, ExitKind::Out, Spare::Unlinked);
        PlayingVoice play(voice);
        messages.Clear();
        ASSERT_NE(nullptr, play.Effect());
        ASSERT_NE(nullptr, play.Window());
        CInst* sum = play.Member(Role::Sum);
        CInst* root = play.Member(Role::Spare);
        CInst* reciprocal = play.Member(Role::Reciprocal);
        ASSERT_TRUE(sum && root && reciprocal);

        AudioThread audio(play.Effect(), play.Synth(), 3, true);
        ASSERT_TRUE(audio.WaitUntilReadyFor(0));
        Drag(play.Window(), PinPoint(reciprocal->GetInput(0)), Pixel(kEmptySpace.x, kEmptySpace.y));
        EXPECT_EQ(0, reciprocal->GetInput(0)->GetLinkCount());
        audio.EditDone();
        ASSERT_TRUE(audio.WaitUntilReadyFor(1));
        Drag(play.Window(), PinPoint(sum->GetOutput(0)), PinPoint(root->GetInput(0)));
        EXPECT_EQ(1, root->GetInput(0)->GetLinkCount());
        audio.EditDone();
        ASSERT_TRUE(audio.WaitUntilReadyFor(2));
        Drag(play.Window(), PinPoint(root->GetOutput(0)), PinPoint(reciprocal->GetInput(0)));
        EXPECT_EQ(1, reciprocal->GetInput(0)->GetLinkCount());
        audio.EditDone();
        ASSERT_TRUE(audio.Finish());

        EXPECT_EQ(0, audio.m_nonFinite) << audio.m_firstNonFinite;
        for (size_t edit = 0; edit < audio.m_unitsMade.size(); ++edit)
            EXPECT_GE(audio.m_unitsMade[edit], 2) << "units made after edit " << edit + 1;
        ExpectTheSameProbe(expected, audio.m_probeAfter);
        ExpectNoMessages(messages);
    }
}
