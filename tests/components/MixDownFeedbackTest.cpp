// The mix-down's mono sum led back into the voice path: a sawtooth times its envelope is
// added to 0.02 times the packed mono sum, and that sum is what the mix-down plays. The
// mix-down's block in each voice unit answers the total that the played block summed at
// the tick before, so every note sounds as it does without the link, plus the fed-back
// part. Units go when their lanes end, with and without the link, and when it is drawn or
// taken away while notes sound.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>
#include "components/InstADSR.h"
#include "components/InstAdd.h"
#include "components/InstFloatToPoly.h"
#include "components/InstGen.h"
#include "components/InstMultPoly.h"
#include "components/InstPack.h"
#include "engine/Synth.h"
#include "engine/codegen/EngineMutex.h"
#include "tests/support/SignalMeasures.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr int kNoteOn = 0x90;
constexpr int kNoteOff = 0x80;
constexpr int kBlock = 256;
constexpr float kGain = 0.02f;

// MIDI -> note-to-voice -> sawtooth x envelope -> voice sum (AddPoly) -> mix-down -> both
// outputs, and the way back: mix-down -> Pack input 0 -> x 0.02 -> the voice sum's second
// input. Without the link from the mix-down to the Pack the same components play the
// plain voice.
struct FedBackVoice {
    SchematicBuilder b;
    VelocityChain chain;
    CInstAdd* sum = nullptr;
    CInstPack* pack = nullptr;
    CLink* feedback = nullptr;

    explicit FedBackVoice(bool linked)
    {
        CInstModule* root = b.Root();
        chain = BuildVoiceEnds(b);
        auto* saw = b.Add<CInstGen>(root, ToolboxRecord("GenSawtooth"));
        auto* envelope = b.Add<CInstADSR>(root, ToolboxRecord("ADSR"));
        auto* voice = b.Add<CInstMultPoly>(root, ToolboxRecord("Mult"));
        const float times[4] = {0.005f, 0.05f, 0.5f, 0.02f};  // attack, decay, sustain, release
        for (int i = 0; i < 4; ++i) {
            auto* time = b.Add<CRecordingInst>(root, b.Record("Time", {}, {"floatOutput"}));
            time->m_floatAnswer = times[i];
            b.Link(time, 0, envelope, i);
        }
        b.Link(chain.notes, CInstNoteToGF::kFreqOutput, saw, 0);
        b.Link(saw, 0, voice, 0);
        b.Link(envelope, 0, voice, 1);
        sum = b.Add<CInstAdd>(root, ToolboxRecord("AddPoly"));
        b.Link(voice, 0, sum, 0);
        b.Link(sum, 0, chain.mono, 0);

        pack = b.Add<CInstPack>(root, TableRecord(CInstPack::kTypeId));
        auto* gain = b.Add<CRecordingInst>(root, b.Record("Gain", {}, {"floatOutput"}));
        gain->m_floatAnswer = kGain;
        auto* gainStream = b.Add<CInstFloatToPoly>(root, ToolboxRecord("FloatToPoly"));
        b.Link(gain, 0, gainStream, 0);
        auto* scaled = b.Add<CInstMultPoly>(root, ToolboxRecord("Mult"));
        b.Link(pack, 0, scaled, 0);
        b.Link(gainStream, 0, scaled, 1);
        b.Link(scaled, 0, sum, 1);
        if (linked)
            DrawFeedback();
    }
    // As the editor draws and takes away a link: under the engine lock.
    void DrawFeedback()
    {
        CSingleLock lock(&EngineMutex, TRUE);
        feedback = b.Link(chain.mono, 0, pack, 0);
    }
    void TakeFeedbackAway()
    {
        CSingleLock lock(&EngineMutex, TRUE);
        feedback->m_pOwner->RemoveLink(feedback);
        feedback->SetInput(nullptr);
        feedback->SetOutput(nullptr);
        delete feedback;
        feedback = nullptr;
    }
    void Strike(std::initializer_list<int> notes)
    {
        for (int note : notes)
            b.Synth().MidiEvent(kNoteOn, 0, note, 100, 0);
    }
    void Lift(std::initializer_list<int> notes)
    {
        for (int note : notes)
            b.Synth().MidiEvent(kNoteOff, 0, note, 0, 0);
    }
    // n samples in blocks of 256, the left channel (the right one must be the same).
    std::vector<float> Render(int n)
    {
        std::vector<float> left(static_cast<size_t>(n)), right(static_cast<size_t>(n));
        for (int at = 0; at < n; at += kBlock) {
            const int count = n - at < kBlock ? n - at : kBlock;
            RenderReplacing(b.Synth(), count, left.data() + at, right.data() + at);
        }
        EXPECT_EQ(left, right);
        return left;
    }
    int Units() { return b.Synth().m_voiceUnits.GetSize(); }
    // Renders until the voice units are gone (at most a second) and answers the samples.
    std::vector<float> RenderUntilUnitsEnd()
    {
        std::vector<float> all;
        for (int k = 0; k < 44100 / kBlock && Units() > 0; ++k) {
            const std::vector<float> part = Render(kBlock);
            all.insert(all.end(), part.begin(), part.end());
        }
        return all;
    }
};

double LargestDifference(const std::vector<float>& a, const std::vector<float>& b)
{
    double largest = 0.0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::fmax(largest, std::fabs(double(a[i]) - double(b[i])));
    return largest;
}

// Where one unit holds every voice, each tick adds 0.02 times the sum of the tick before
// to what the plain voice plays: fed[t] = plain[t] + 0.02 fed[t - 1].
double LargestRecurrenceError(const std::vector<float>& fed, const std::vector<float>& plain, float before)
{
    double largest = 0.0;
    for (size_t t = 0; t < fed.size() && t < plain.size(); ++t) {
        const double previous = t ? double(fed[t - 1]) : double(before);
        const double expected = double(plain[t]) + double(kGain) * previous;
        largest = std::fmax(largest, std::fabs(double(fed[t]) - expected));
    }
    return largest;
}

}  // namespace

TEST(MixDownFeedback, TheVoiceSoundsWithItsSumFedBackAndItsUnitsEndAsWithout)
{
    struct Case {
        const char* name;
        std::initializer_list<int> notes;
        bool oneUnit;
    };
    const Case cases[] = {
        {"one note", {69}, true},
        {"four notes in one unit", {48, 52, 55, 60}, true},
        {"five notes over two units", {48, 52, 55, 60, 64}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FedBackVoice plain(false), fed(true);
        for (FedBackVoice* v : {&plain, &fed}) {
            v->Render(kBlock);
            v->Strike(c.notes);
        }
        ASSERT_EQ(fed.Units(), plain.Units()) << "the mix-down adopted every unit";
        const std::vector<float> plainHeld = plain.Render(8192), fedHeld = fed.Render(8192);
        const double plainPeak = Peak(plainHeld, 0, plainHeld.size());
        ASSERT_GT(plainPeak, 0.2) << "the plain voice sounds";
        EXPECT_GT(Peak(fedHeld, 0, fedHeld.size()), 0.9 * plainPeak) << "the fed-back voice sounds";
        // What the link adds stays near 0.02 of the sum per unit.
        EXPECT_LT(LargestDifference(fedHeld, plainHeld), 0.1 * plainPeak);
        if (c.oneUnit)
            EXPECT_LT(LargestRecurrenceError(fedHeld, plainHeld, 0.0f), 1e-5);

        for (FedBackVoice* v : {&plain, &fed})
            v->Lift(c.notes);
        const std::vector<float> plainTail = plain.RenderUntilUnitsEnd(), fedTail = fed.RenderUntilUnitsEnd();
        EXPECT_EQ(plain.Units(), 0);
        EXPECT_EQ(fed.Units(), 0) << "the ended units were released";
        EXPECT_EQ(fed.chain.mono->m_adopted.GetSize(), 0);
        EXPECT_EQ(fed.chain.mono->Count(), 0);
        // They end within the same block.
        EXPECT_EQ(fedTail.size(), plainTail.size());
        const std::vector<float> fedAfter = fed.Render(kBlock);
        EXPECT_EQ(Peak(fedAfter, 0, fedAfter.size()), 0.0);

        // A later note sounds again as the first did.
        for (FedBackVoice* v : {&plain, &fed})
            v->Strike({69});
        const std::vector<float> plainAgain = plain.Render(4096), fedAgain = fed.Render(4096);
        EXPECT_GT(Peak(fedAgain, 0, fedAgain.size()), 0.9 * Peak(plainAgain, 0, plainAgain.size()));
        EXPECT_LT(LargestRecurrenceError(fedAgain, plainAgain, fedAfter.back()), 1e-5);
    }
}

TEST(MixDownFeedback, TheLinkDrawnAndTakenAwayWhileNotesSound)
{
    FedBackVoice plain(false), edited(false);
    for (FedBackVoice* v : {&plain, &edited}) {
        v->Render(kBlock);
        v->Strike({48, 52, 55, 60});
    }
    const std::vector<float> before = plain.Render(2048);
    EXPECT_EQ(edited.Render(2048), before);

    // Drawn while the first unit sounds: its voices keep the code they were built with.
    edited.DrawFeedback();
    std::vector<float> plainPart = plain.Render(2048), editedPart = edited.Render(2048);
    EXPECT_EQ(editedPart, plainPart);

    // A fifth note makes a unit whose voice sum reads the mix-down: everything sounds on.
    for (FedBackVoice* v : {&plain, &edited})
        v->Strike({64});
    ASSERT_EQ(edited.Units(), 2);
    plainPart = plain.Render(4096);
    editedPart = edited.Render(4096);
    const double plainPeak = Peak(plainPart, 0, plainPart.size());
    ASSERT_GT(plainPeak, 0.2);
    EXPECT_GT(Peak(editedPart, 0, editedPart.size()), 0.9 * plainPeak);
    EXPECT_LT(LargestDifference(editedPart, plainPart), 0.1 * plainPeak);

    // Taken away while both units sound: they play on as they were built.
    edited.TakeFeedbackAway();
    plainPart = plain.Render(2048);
    editedPart = edited.Render(2048);
    EXPECT_GT(Peak(editedPart, 0, editedPart.size()), 0.9 * Peak(plainPart, 0, plainPart.size()));
    EXPECT_LT(LargestDifference(editedPart, plainPart), 0.1 * plainPeak);

    for (FedBackVoice* v : {&plain, &edited})
        v->Lift({48, 52, 55, 60, 64});
    plain.RenderUntilUnitsEnd();
    edited.RenderUntilUnitsEnd();
    EXPECT_EQ(edited.Units(), 0) << "the ended units were released";
    EXPECT_EQ(edited.chain.mono->m_adopted.GetSize(), 0);

    // Without the link a new note plays the plain voice again.
    for (FedBackVoice* v : {&plain, &edited})
        v->Strike({57});
    plainPart = plain.Render(4096);
    editedPart = edited.Render(4096);
    ASSERT_GT(Peak(plainPart, 0, plainPart.size()), 0.2);
    EXPECT_EQ(editedPart, plainPart);
}

TEST(MixDownFeedback, OverTwoUnitsEveryUnitHearsTheTotalOfTheTickBefore)
{
    // The unit adopted first and the one adopted after it both add 0.02 times the whole
    // sum of the tick before (through lane 0), not what the other unit gives in the same
    // tick: fed[t] = first[t] + second[t] + 2 * 0.02 fed[t - 1].
    FedBackVoice firstAlone(false), secondAlone(false), fed(true);
    for (FedBackVoice* v : {&firstAlone, &secondAlone, &fed})
        v->Render(kBlock);
    firstAlone.Strike({48, 52, 55, 60});
    secondAlone.Strike({64});
    fed.Strike({48, 52, 55, 60, 64});
    ASSERT_EQ(fed.Units(), 2);
    const std::vector<float> x1 = firstAlone.Render(4096), x2 = secondAlone.Render(4096), y = fed.Render(4096);
    ASSERT_GT(Peak(y, 0, y.size()), 0.5);
    double before = 0.0, largest = 0.0;
    for (size_t t = 0; t < y.size(); ++t) {
        const double first = double(x1[t]) + double(kGain) * before;
        const double second = double(x2[t]) + double(kGain) * before;
        largest = std::fmax(largest, std::fabs(first + second - double(y[t])));
        before = double(y[t]);
    }
    EXPECT_LT(largest, 1e-5);
}
