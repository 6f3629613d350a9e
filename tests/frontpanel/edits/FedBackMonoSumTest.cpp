// The mix-down's mono sum fed back into the voice path: per voice a hand-written sawtooth
// times an envelope goes into a voice sum (AddPoly) and the mix-down; the mix-down's mono
// output is led back through Pack and a product with 0.02 into the voice sum's second input.
// Played through the plug-in's entry, the voice must sound as the same patch without that
// link, plus at most what an earlier tick's sum, scaled by 0.02, adds to each lane that it
// reaches; units whose lanes have all ended are released as without the feedback; and the
// feedback link taken away and drawn again with the editor's mouse while notes play leaves
// every sample finite and the voice sounding. Each test runs in a child process, so that a
// crash fails that test alone.
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>
#include "components/InstAdd.h"
#include "components/InstFloatToPoly.h"
#include "components/InstMultPoly.h"
#include "components/InstPack.h"
#include "components/InstPolyToMono.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Synth.h"
#include "tests/frontpanel/edits/PlayedInstance.h"
#include "tests/support/SignalMeasures.h"

namespace {

constexpr float kFedBackGain = 0.02f;

// Which lanes the fed-back sum reaches: Pack's input 0 alone gives it to lane 0 of each
// unit, all four inputs to every lane.
enum class Feedback { None, IntoLane0, IntoEveryLane };

struct FedBackPatch {
    PlayedPatch p;
    CInstAdd* sum = nullptr;
    CInstPack* pack = nullptr;
    CInstMultPoly* fed = nullptr;
    explicit FedBackPatch(Feedback feedback)
    {
        CInst* voice = p.SawTimesEnvelope();
        sum = p.Add<CInstAdd>(ToolboxRecord("AddPoly"), true);
        p.Link(voice, 0, sum, 0);
        p.Link(sum, 0, p.Ends().mono, 0);
        pack = p.Add<CInstPack>(TableRecord(CInstPack::kTypeId), true);
        const int packed = feedback == Feedback::IntoEveryLane ? CInstPack::kInputs : 1;
        for (int i = 0; i < packed; ++i)
            p.Link(p.Ends().mono, 0, pack, i);
        auto* gain = p.Add<CInstFloatToPoly>(ToolboxRecord("FloatToPoly"));
        p.Link(p.NumberBox(kFedBackGain), 0, gain, 0);
        fed = p.Add<CInstMultPoly>(ToolboxRecord("Mult"), true);
        p.Link(pack, 0, fed, 0);
        p.Link(gain, 0, fed, 1);
        if (feedback != Feedback::None)
            p.Link(fed, 0, sum, 1);
    }
};

// The patch without the feedback and the fed-back one, each played by an instance of its
// own; the fed-back one with its editor open when asked.
struct PlainAndFed {
    FedBackPatch plainPatch{Feedback::None};
    FedBackPatch fedPatch;
    PlayedInstance plain;
    PlayedInstance fed;
    const bool withEditor;
    PlainAndFed(Feedback feedback, bool editor)
        : fedPatch(feedback), plain(plainPatch.p.Archive(), false), fed(fedPatch.p.Archive(), editor),
          withEditor(editor)
    {
    }
    // Both instances made, and the editor open when asked.
    ::testing::AssertionResult Opened()
    {
        if (!plain.Effect())
            return ::testing::AssertionFailure() << "no instance of the plain patch";
        if (!fed.Effect())
            return ::testing::AssertionFailure() << "no instance of the fed-back patch";
        if (withEditor && !fed.Window())
            return ::testing::AssertionFailure() << "no editor window of the fed-back patch";
        return ::testing::AssertionSuccess();
    }
    // A block of each, before any note.
    void FirstBlocks()
    {
        plain.Blocks(1);
        fed.Blocks(1);
    }
};

// How many lanes of `units` units the fed-back sum reaches.
int FedLanes(Feedback feedback, int units) { return (feedback == Feedback::IntoEveryLane ? 4 : 1) * units; }
int UnitsFor(int notes) { return (notes + 3) / 4; }

// Each sample of the fed-back run is the plain run's sample plus, on each of `lanes` lanes,
// at most 0.02 times a sum that the mix-down gave at an earlier tick (or nothing), within
// the rounding of a single-precision sum.
void ExpectThePlainSoundPlusAtMostAnEarlierSum(const std::vector<float>& plain, const std::vector<float>& fed,
                                               int lanes)
{
    ASSERT_EQ(plain.size(), fed.size());
    EXPECT_GT(Peak(plain, 0, plain.size()), 0.1) << "the voice sounds without the feedback";
    double earlierPeak = 0.0;
    int outside = 0;
    std::string first;
    for (size_t t = 0; t < fed.size(); ++t) {
        const double bound = kFedBackGain * lanes * earlierPeak * (1.0 + 1e-4) + 2e-6;
        const double added = double(fed[t]) - double(plain[t]);
        if (!(std::fabs(added) <= bound) && outside++ == 0)
            first = "tick " + std::to_string(t) + " plays " + std::to_string(fed[t]) + " against " +
                    std::to_string(plain[t]) + " without the feedback; at most " + std::to_string(bound) +
                    " may be added";
        earlierPeak = std::max(earlierPeak, std::fabs(double(fed[t])));
    }
    EXPECT_EQ(0, outside) << "ticks that add more than an earlier sum; the first: " << first;
}

// The notes struck together, held for `held` blocks, let go, `after` blocks more.
std::vector<float> PlayChord(PlayedInstance& play, const std::vector<int>& notes, int held = 12, int after = 12)
{
    for (int note : notes)
        play.Midi(0x90, note, 100);
    std::vector<float> played = play.Blocks(held);
    for (int note : notes)
        play.Midi(0x80, note, 0);
    const std::vector<float> tail = play.Blocks(after);
    played.insert(played.end(), tail.begin(), tail.end());
    return played;
}

// Blocks until the synth holds no voice unit: how many it took, or -1 when a unit is still
// there after `most`.
int BlocksUntilNoVoiceUnit(PlayedInstance& play, int most = 400)
{
    for (int n = 0; n <= most; ++n) {
        if (play.Synth()->m_voiceUnits.GetSize() == 0)
            return n;
        play.Blocks(1);
    }
    return -1;
}

CInstPolyToMono* MixDownOf(PlayedInstance& play, const FedBackPatch& patch)
{
    return dynamic_cast<CInstPolyToMono*>(play.At(PlayedPatch::PlaceOf(patch.p.Ends().mono)));
}

void ExpectPlayedCleanly(const PlayedInstance& play)
{
    EXPECT_EQ(0, play.m_nonFinite) << "samples that are not finite numbers";
    EXPECT_EQ(0, play.m_channelsApart) << "samples where the right channel differs from the left";
}

const std::vector<int> kOneNote = {69};
const std::vector<int> kFiveNotes = {57, 60, 64, 67, 69};  // one more than a unit has lanes

}  // namespace

TEST(FedBackMonoSum, TheVoiceSoundsAsWithoutTheFeedbackPlusAtMostAnEarlierSum)
{
    if (!InChildProcess())
        return;
    const struct {
        const char* name;
        Feedback feedback;
        const std::vector<int>& notes;
    } rows[] = {
        {"one note, the sum into lane 0", Feedback::IntoLane0, kOneNote},
        {"five notes over two units, the sum into lane 0", Feedback::IntoLane0, kFiveNotes},
        {"one note, the sum into every lane", Feedback::IntoEveryLane, kOneNote},
        {"five notes over two units, the sum into every lane", Feedback::IntoEveryLane, kFiveNotes},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlainAndFed run(row.feedback, false);
        ASSERT_TRUE(run.Opened());
        PlayedInstance& plain = run.plain;
        PlayedInstance& fed = run.fed;
        run.FirstBlocks();
        // Two rounds: the second after every unit of the first was released.
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "the first chord" : "the chord after the first one's units went");
            const std::vector<float> without = PlayChord(plain, row.notes);
            const std::vector<float> with = PlayChord(fed, row.notes);
            const int lanes = FedLanes(row.feedback, UnitsFor(int(row.notes.size())));
            ExpectThePlainSoundPlusAtMostAnEarlierSum(without, with, lanes);
            EXPECT_GE(BlocksUntilNoVoiceUnit(plain), 0);
            EXPECT_GE(BlocksUntilNoVoiceUnit(fed), 0) << "the fed-back voices' units are released";
        }
        ExpectPlayedCleanly(fed);
    }
}

TEST(FedBackMonoSum, UnitsWhoseLanesHaveEndedAreReleasedAsWithoutTheFeedback)
{
    if (!InChildProcess())
        return;
    const struct {
        const char* name;
        Feedback feedback;
    } rows[] = {
        {"the sum into lane 0", Feedback::IntoLane0},
        {"the sum into every lane", Feedback::IntoEveryLane},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlainAndFed run(row.feedback, false);
        ASSERT_TRUE(run.Opened());
        PlayedInstance& plain = run.plain;
        PlayedInstance& fed = run.fed;
        const FedBackPatch& fedPatch = run.fedPatch;
        run.FirstBlocks();
        for (PlayedInstance* play : {&plain, &fed}) {
            for (int note : kFiveNotes)
                play->Midi(0x90, note, 100);
            play->Blocks(8);
        }
        EXPECT_EQ(UnitsFor(int(kFiveNotes.size())), plain.Synth()->m_voiceUnits.GetSize());
        EXPECT_EQ(plain.Synth()->m_voiceUnits.GetSize(), fed.Synth()->m_voiceUnits.GetSize())
            << "the notes take as many units as without the feedback";
        for (PlayedInstance* play : {&plain, &fed})
            for (int note : kFiveNotes)
                play->Midi(0x80, note, 0);
        const int plainBlocks = BlocksUntilNoVoiceUnit(plain);
        const int fedBlocks = BlocksUntilNoVoiceUnit(fed);
        ASSERT_GE(plainBlocks, 0);
        EXPECT_EQ(plainBlocks, fedBlocks) << "blocks after the notes' release until no voice unit is left";
        CInstPolyToMono* mono = MixDownOf(fed, fedPatch);
        ASSERT_NE(nullptr, mono);
        EXPECT_EQ(0, mono->m_adopted.GetSize()) << "the mix-down holds no released unit";
        EXPECT_EQ(0, mono->Count()) << "the mix-down's table count";
        ExpectPlayedCleanly(fed);
    }
}

TEST(FedBackMonoSumEdits, TheFeedbackLinkTakenAwayAndDrawnAgainWhileNotesPlay)
{
    if (!InChildProcess())
        return;
    // Notes are held across each edit and more are struck after it, more than a unit has
    // lanes, so that units are made before and after the edit. With the link away, a note
    // struck on the quiet synth sounds as the patch without the feedback; with the link
    // drawn again, as that plus at most an earlier sum.
    const struct {
        const char* name;
        bool packInput;  // the mix-down into Pack's input 0, else the product into the voice sum
    } rows[] = {
        {"the product into the voice sum", false},
        {"the mix-down into the pack", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PlainAndFed run(Feedback::IntoLane0, true);
        ASSERT_TRUE(run.Opened());
        PlayedInstance& plain = run.plain;
        PlayedInstance& play = run.fed;
        const FedBackPatch& fedPatch = run.fedPatch;
        CInst* from = play.At(PlayedPatch::PlaceOf(row.packInput ? static_cast<CInst*>(fedPatch.p.Ends().mono)
                                                                  : static_cast<CInst*>(fedPatch.fed)));
        CInst* to = play.At(PlayedPatch::PlaceOf(row.packInput ? static_cast<CInst*>(fedPatch.pack)
                                                                : static_cast<CInst*>(fedPatch.sum)));
        ASSERT_TRUE(from && to);
        CInstInput* input = to->GetInput(row.packInput ? 0 : 1);
        ASSERT_EQ(1, input->GetLinkCount());

        run.FirstBlocks();
        const std::vector<float> without = PlayChord(plain, kOneNote);
        EXPECT_GE(BlocksUntilNoVoiceUnit(plain), 0);
        ExpectThePlainSoundPlusAtMostAnEarlierSum(without, PlayChord(play, kOneNote), FedLanes(Feedback::IntoLane0, 1));
        EXPECT_GE(BlocksUntilNoVoiceUnit(play), 0);

        for (int edit = 0; edit < 2; ++edit) {
            SCOPED_TRACE(edit == 0 ? "the link taken away" : "the link drawn again");
            play.Midi(0x90, 60, 100);
            play.Midi(0x90, 64, 100);
            play.Blocks(4);
            if (edit == 0)
                play.TakeAwayLinkInto(input);
            else
                play.DrawLink(from->GetOutput(0), input);
            play.Blocks(2);
            for (int note : {67, 71, 74, 76, 79})
                play.Midi(0x90, note, 100);
            play.Blocks(4);
            for (int note : {60, 64, 67, 71, 74, 76, 79})
                play.Midi(0x80, note, 0);
            EXPECT_GE(BlocksUntilNoVoiceUnit(play), 0) << "the units made before and after the edit are released";
            const std::vector<float> probe = PlayChord(play, kOneNote);
            if (edit == 0) {
                EXPECT_EQ(without, probe) << "without the feedback link the voice plays the plain patch";
            } else {
                ExpectThePlainSoundPlusAtMostAnEarlierSum(without, probe, FedLanes(Feedback::IntoLane0, 1));
            }
            EXPECT_GE(BlocksUntilNoVoiceUnit(play), 0);
        }
        ExpectPlayedCleanly(play);
    }
}

TEST(FedBackMonoSumEdits, TheFeedbackLinkTakenAwayAndDrawnAgainWhileTheAudioThreadPlaysChords)
{
    if (!InChildProcess())
        return;
    // The host's audio thread renders block after block and strikes chords of more keys
    // than a unit has lanes, while the editor's thread takes the feedback link away and
    // draws it again, again and again.
    constexpr int kEdits = 12;
    PlainAndFed run(Feedback::IntoLane0, true);
    ASSERT_TRUE(run.Opened());
    PlayedInstance& plain = run.plain;
    PlayedInstance& play = run.fed;
    const FedBackPatch& fedPatch = run.fedPatch;
    CInst* from = play.At(PlayedPatch::PlaceOf(fedPatch.fed));
    CInst* to = play.At(PlayedPatch::PlaceOf(fedPatch.sum));
    ASSERT_TRUE(from && to);
    CInstInput* input = to->GetInput(1);
    plain.Blocks(1);
    const std::vector<float> without = PlayChord(plain, kOneNote);
    play.Blocks(1);

    std::atomic<bool> stop{false};
    std::atomic<int> rounds{0};
    std::thread audio([&] {
        for (int round = 0; !stop; ++round) {
            for (int k = 0; k < 5; ++k)
                play.Midi(0x90, 48 + (round * 5 + k) % 24, 100);
            play.Blocks(2);
            for (int k = 0; k < 5; ++k)
                play.Midi(0x80, 48 + (round * 5 + k) % 24, 0);
            play.Blocks(2);
            ++rounds;
        }
    });
    for (int edit = 0; edit < kEdits; ++edit) {
        play.TakeAwayLinkInto(input);
        ::Sleep(10);
        play.DrawLink(from->GetOutput(0), input);
        ::Sleep(10);
    }
    stop = true;
    audio.join();
    EXPECT_GT(rounds, 0);
    EXPECT_GE(BlocksUntilNoVoiceUnit(play), 0) << "every unit is released once its lanes have ended";
    ExpectThePlainSoundPlusAtMostAnEarlierSum(without, PlayChord(play, kOneNote), FedLanes(Feedback::IntoLane0, 1));
    ExpectPlayedCleanly(play);
}
