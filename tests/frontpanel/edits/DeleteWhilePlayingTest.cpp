// Deleting a component in the editor while a note plays: an instance made through the
// plug-in entry holds a note whose voice unit reads memory that a component made (the
// wave file's sample arrays, the audio input's buffer, the delay's ring), the user deletes
// that component with the editor's red cross, and the host goes on rendering. Freed memory
// is filled with a NaN pattern and held back, so a routine that still read it would put
// NaNs into the output. The memory goes with the last unit that reads it.
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "components/InstAudioInput.h"
#include "components/InstMultPoly.h"
#include "components/InstNDelay.h"
#include "components/InstWaveFile.h"
#include "engine/Pitch.h"
#include "engine/codegen/BlockMemory.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/frontpanel/edits/FreedMemory.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr int kBlock = 256;
constexpr int kBlocksAfterDelete = 40;
constexpr int kNote = 60;
constexpr int kVelocity = 100;
constexpr float kHostInput = 0.25f;

// Frame i of the wave: never 0, so that a silent read shows too.
float WaveSample(DWORD frame) { return float(frame % 1000 + 1) / 1024.0f; }

enum class Source { Wave, HostInput };

// MIDI input -> note-to-voice; the source (the wave file's left output, or the host's
// input channel 0) -> delay (no delay time: it passes its signal on) -> product with the
// voice's velocity -> mix-down -> both audio outputs. Every component stands apart on the
// grid, so that the editor finds each one under the pointer.
ArchiveBytes PlayingArchive(Source source)
{
    SchematicBuilder b;
    VelocityChain chain = BuildVoiceEnds(b);
    CInst* from = nullptr;
    if (source == Source::Wave) {
        auto* wave = b.Add<CInstWaveFile>(b.Root(), TableRecord(CInstWaveFile::kTypeId), 2, 30);
        for (DWORD i = 0; i < DWORD(CInstWaveFile::kMaxFrames); ++i)
            wave->m_left[i] = WaveSample(i);
        wave->m_frameCount = CInstWaveFile::kMaxFrames;
        from = wave;
    } else {
        from = b.Add<CInstAudioInput>(b.Root(), TableRecord(CInstAudioInput::kTypeId), 2, 30);
    }
    auto* delay = b.Add<CInstNDelay>(b.Root(), ToolboxRecord("NDelay"), 20, 30);
    auto* product = b.Add<CInstMultPoly>(b.Root(), ToolboxRecord("Mult"), 36, 30);
    PlaceVoiceEnds(chain, 50, 64);
    b.Link(from, 0, delay, 0);
    b.Link(chain.notes, CInstNoteToGF::kVelOutput, product, 0);
    b.Link(delay, 0, product, 1);
    b.Link(product, 0, chain.mono, 0);
    ArchiveHeader effect;
    effect.format = 0xFF;
    effect.instrument = 0;  // an effect: the host's input reaches the audio input
    effect.noEditor = 0;
    effect.frame = 0;
    return WriteSchematicArchive(b.Root(), effect);
}

// The instance, its editor open on a host window, and a block renderer that checks each
// sample against what the tick should play.
class PlayingInstance {
public:
    explicit PlayingInstance(Source source)
    {
        ScopedSchematicFile file(PlayingArchive(source));
        m_instance = std::make_unique<EntryInstance>();
        m_effect = m_instance->Effect();
        if (!m_effect)
            return;
        m_effect->dispatcher(m_effect, effEditOpen, 0, 0, m_host.m_hWnd, 0.0f);
        m_wnd = EditorWindowOf(&Synth());
    }
    AEffect* Effect() { return m_effect; }
    CVstWnd* Window() { return m_wnd; }
    CSynth& Synth() { return *m_instance->Synth(); }
    CSchematic* Level() { return Synth().m_pRoot->GetSchematic(); }
    template <typename T>
    T* Find()
    {
        CSchematic* level = Level();
        for (int i = 0; i < level->m_insts.GetSize(); ++i)
            if (auto* inst = dynamic_cast<T*>(level->m_insts.GetAt(i)))
                return inst;
        return nullptr;
    }
    // One block with the host's input held at kHostInput; false at the first sample that
    // differs from expected(tick stamp).
    template <typename Expected>
    bool Render(Expected expected, const std::string& when)
    {
        std::vector<float> in(kBlock, kHostInput), left(kBlock), right(kBlock);
        float* inputs[2] = {in.data(), in.data()};
        float* outputs[2] = {left.data(), right.data()};
        const UINT first = Synth().m_sampleStamp;
        m_effect->processReplacing(m_effect, inputs, outputs, kBlock);
        for (int i = 0; i < kBlock; ++i) {
            const float want = expected(first + UINT(i));
            if (!(left[size_t(i)] == want)) {
                ADD_FAILURE() << when << ": tick " << first + UINT(i) << " plays " << left[size_t(i)]
                              << " instead of " << want;
                return false;
            }
        }
        return true;
    }

private:
    HostWindow m_host;
    std::unique_ptr<EntryInstance> m_instance;
    AEffect* m_effect = nullptr;
    CVstWnd* m_wnd = nullptr;
};

float Silence(UINT) { return 0.0f; }

enum class Deleted { WaveFile, AudioInput, Delay };

struct DeleteCase {
    const char* name;
    Source source;
    Deleted deleted;
    bool silentAfter;  // the source's sound goes with the component
};

// Plays the note, deletes the component with the editor's red cross while it sounds, goes
// on playing, then lets the key up and plays on until the voice's unit is gone.
void PlayDeleteAndRelease(const DeleteCase& c, int liveMemory)
{
    const float velocity = LaneVelocity(kVelocity);
    auto before = [&](UINT tick) {
        return velocity * (c.source == Source::Wave ? WaveSample(tick & 0xFFFF) : kHostInput);
    };
    auto after = [&](UINT tick) { return c.silentAfter ? 0.0f : before(tick); };
    MessageRecorder messages;
    PlayingInstance play(c.source);
    // Start-up's own notes about the test program's file are not this test's.
    messages.Clear();
    ASSERT_NE(nullptr, play.Effect());
    ASSERT_NE(nullptr, play.Window());
    CInst* doomed = nullptr;
    switch (c.deleted) {
    case Deleted::WaveFile: doomed = play.Find<CInstWaveFile>(); break;
    case Deleted::AudioInput: doomed = play.Find<CInstAudioInput>(); break;
    case Deleted::Delay: doomed = play.Find<CInstNDelay>(); break;
    }
    ASSERT_NE(nullptr, doomed);

    // The mix-down takes voices once the first block has built its code.
    ASSERT_TRUE(play.Render(Silence, "before the note"));
    SendMidi(play.Effect(), 0x90, kNote, kVelocity);
    for (int block = 0; block < 4; ++block)
        ASSERT_TRUE(play.Render(before, "the note"));

    FreedMemoryWatch watch;
    ClickDelete(play.Window(), doomed);
    ASSERT_FALSE(Holds(play.Level(), doomed));
    for (int block = 0; block < kBlocksAfterDelete; ++block)
        ASSERT_TRUE(play.Render(after, "after the delete")) << "block " << block;

    // The key goes up: the voice ends at the block's end, its unit with it, and with the
    // unit the memory it kept. A wave file that was not deleted keeps its own.
    SendMidi(play.Effect(), 0x80, kNote, 0);
    EXPECT_TRUE(play.Render(after, "the released note"));
    EXPECT_EQ(liveMemory + (c.deleted == Deleted::Delay ? 1 : 0), int(LiveBlockMemoryCount));
    EXPECT_TRUE(play.Render(Silence, "after the voice"));
    EXPECT_TRUE(messages.Texts().empty()) << messages.Texts().front();
}

TEST(DeleteWhilePlaying, MemoryABlockReadsOutlivesTheDeleteUntilItsLastUnitGoes)
{
    const DeleteCase cases[] = {
        {"wave file: its sample arrays", Source::Wave, Deleted::WaveFile, false},
        {"audio input: its buffer, fed no more", Source::HostInput, Deleted::AudioInput, true},
        {"delay: its ring, which the unit owns", Source::Wave, Deleted::Delay, false},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int liveMemory = LiveBlockMemoryCount;
        PlayDeleteAndRelease(c, liveMemory);
        EXPECT_EQ(liveMemory, int(LiveBlockMemoryCount)) << "after the instance";
    }
}

}  // namespace
