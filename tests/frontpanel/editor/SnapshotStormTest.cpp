// A host parameter that switches State snapshots, set thousands of times on a thread of the
// host's own or on the audio thread between blocks, while the editor shows the re-wired root
// level: repainting it, and again hovering over its connectors and boxes with synthetic
// mouse moves. Freed memory is filled so that a read of it shows. Each storm runs in a child
// process of this program, so that a crash fails its case instead of ending the run; the
// child checks that every sample stayed finite and that the level's links and the preset
// boxes' texts are those of the last snapshot applied.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "frontpanel/InstEdit.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/frontpanel/edits/FreedMemory.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SnapshotSchematic.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr int kBlock = 256;
constexpr int kSwitches = 4000;
constexpr int kLastSnapshot = 4;
constexpr DWORD kChildWaitMs = 240000;

enum class Switcher { ThirdThread, AudioThread };
enum class EditorWork { Repaint, HoverConnectors, DragLinks, IdleAndParameterTexts };

// A point of the editor window that no component of the schematic covers.
constexpr POINT kEmptySpot = {590, 440};

// The switch sequence: every snapshot, the broken one included, in a scrambled order, ending
// on kLastSnapshot.
int SnapshotAt(int i)
{
    if (i == kSwitches - 1)
        return kLastSnapshot;
    return int((unsigned(i) * 2654435761u >> 7) % unsigned(kSnapshotCount));
}

// The texts of the four preset boxes, in the order they were made.
std::vector<std::string> PresetTexts(CSynth* synth)
{
    std::vector<std::string> texts;
    for (int i = 0; i < synth->m_presetControls.GetSize(); ++i)
        if (auto* box = dynamic_cast<CInstEdit*>(synth->m_presetControls.GetAt(i)))
            texts.push_back(box->m_text.GetString());
    return texts;
}

// A block of the host's audio thread: the left and right channel rendered, every sample
// checked.
class AudioBlocks {
public:
    explicit AudioBlocks(AEffect* effect) : m_effect(effect) {}
    void Render()
    {
        float* outputs[2] = {m_left.data(), m_right.data()};
        m_effect->processReplacing(m_effect, nullptr, outputs, kBlock);
        for (int i = 0; i < kBlock; ++i)
            if (!std::isfinite(m_left[size_t(i)]) || !std::isfinite(m_right[size_t(i)]))
                m_nonFinite = true;
        ++m_blocks;
    }
    bool NonFinite() const { return m_nonFinite; }
    int Blocks() const { return m_blocks; }

private:
    AEffect* m_effect;
    std::vector<float> m_left = std::vector<float>(kBlock);
    std::vector<float> m_right = std::vector<float>(kBlock);
    std::atomic<bool> m_nonFinite{false};
    std::atomic<int> m_blocks{0};
};

void RunStorm(Switcher switcher, EditorWork work)
{
    MessageRecorder messages;
    const SnapshotSchematic fixture = BuildSnapshotSchematic();
    std::unique_ptr<EntryInstance> instance;
    {
        ScopedSchematicFile file(fixture.archive);
        instance = std::make_unique<EntryInstance>();
    }
    AEffect* effect = instance->Effect();
    ASSERT_NE(nullptr, effect);
    ASSERT_EQ(1, effect->numParams);
    CSynth* synth = instance->Synth();
    ASSERT_EQ(nullptr, synth->m_pVstView) << "the editor shows the schematic";
    EditorFrame frame(600, 450);
    ASSERT_EQ(1, effect->dispatcher(effect, effEditOpen, 0, 0, frame.m_hWnd, 0.0f));
    CVstWnd* wnd = EditorWindowOf(synth);
    ASSERT_NE(nullptr, wnd);
    wnd->UpdateWindow();
    PumpMessages();
    const std::vector<POINT> points = HoverPoints(synth);
    ASSERT_GT(points.size(), 40u);
    std::vector<POINT> linkedInputs;
    CInstArray& insts = synth->m_pRoot->GetSchematic()->m_insts;
    for (int i = 0; i < insts.GetSize(); ++i)
        for (int j = 0; j < insts.GetAt(i)->m_inputs.GetSize(); ++j)
            if (CInstInput* in = insts.GetAt(i)->m_inputs.GetAt(j))
                if (in->GetLinkCount() > 0)
                    linkedInputs.push_back(At(in));
    ASSERT_GT(linkedInputs.size(), 10u);

    AudioBlocks audio(effect);
    SendMidi(effect, 0x90, 57, 100);
    audio.Render();
    std::atomic<bool> switching{true};
    std::atomic<int> switched{0};
    FreedMemoryWatch watch;
    std::thread audioThread, switchThread;
    if (switcher == Switcher::AudioThread) {
        // The host sets the parameter right before each block.
        audioThread = std::thread([&] {
            for (int i = 0; i < kSwitches; ++i) {
                effect->setParameter(effect, 0, SnapshotParameter(SnapshotAt(i)));
                switched = i + 1;
                audio.Render();
                if (i % 4 == 0)
                    ::Sleep(1);
            }
            switching = false;
        });
    } else {
        audioThread = std::thread([&] {
            while (switching) {
                audio.Render();
                ::Sleep(1);
            }
        });
        switchThread = std::thread([&] {
            for (int i = 0; i < kSwitches; ++i) {
                effect->setParameter(effect, 0, SnapshotParameter(SnapshotAt(i)));
                switched = i + 1;
                if (i % 8 == 0)
                    ::Sleep(1);
            }
            switching = false;
        });
    }
    // The editor's thread meanwhile.
    size_t p = 0;
    while (switching) {
        switch (work) {
        case EditorWork::Repaint:
            wnd->Invalidate(FALSE);
            wnd->UpdateWindow();
            break;
        case EditorWork::HoverConnectors: {
            const POINT at = points[p++ % points.size()];
            MouseMove(wnd, at.x, at.y);
            break;
        }
        case EditorWork::DragLinks: {
            // A link picked up at its input, dragged a little and dropped where it was: an
            // edit that changes nothing, while the link held may go with a switch.
            const POINT at = linkedInputs[p++ % linkedInputs.size()];
            MouseMove(wnd, kEmptySpot.x, kEmptySpot.y);
            MouseDown(wnd, at.x, at.y);
            MouseMove(wnd, at.x + 12, at.y + 12);
            MouseUp(wnd, at.x, at.y);
            break;
        }
        case EditorWork::IdleAndParameterTexts: {
            // The host's idle call and its parameter texts, pulled through the root's links.
            char text[64] = {};
            effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
            for (VstInt32 opcode : {effGetParamDisplay, effGetParamLabel, effGetParamName})
                effect->dispatcher(effect, opcode, 0, 0, text, 0.0f);
            if (p++ == 0)
                EXPECT_STREQ("Switch", text);
            break;
        }
        }
        PumpMessages();
    }
    audioThread.join();
    if (switchThread.joinable())
        switchThread.join();
    wnd->Invalidate(FALSE);
    wnd->UpdateWindow();
    PumpMessages();

    EXPECT_EQ(kSwitches, switched.load());
    EXPECT_FALSE(audio.NonFinite()) << "a sample was not finite";
    EXPECT_EQ(fixture.links[kLastSnapshot], RootLinkTexts(synth));
    EXPECT_EQ(fixture.texts[kLastSnapshot], PresetTexts(synth));
    EXPECT_TRUE(messages.Saw("CState::SetState> pEnd==NULL"));
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
}

// A crash of the child ends it with the exception's code, which its case then reports.
LONG WINAPI EndWithTheCode(EXCEPTION_POINTERS* info)
{
    std::fprintf(stderr, "exception 0x%08lX at %p\n", info->ExceptionRecord->ExceptionCode,
                 info->ExceptionRecord->ExceptionAddress);
    std::fflush(stderr);
    ::TerminateProcess(::GetCurrentProcess(), info->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// Runs one disabled case of this suite in a child process of this program; its exit code,
// WAIT_TIMEOUT when it did not end in time.
DWORD RunCaseInChild(const char* name)
{
    const ProgramResult child = RunTestsInChild(std::string("SnapshotStorm.DISABLED_") + name, {}, kChildWaitMs);
    if (!child.started)
        return DWORD(-1);
    return child.timedOut ? WAIT_TIMEOUT : DWORD(child.exitCode);
}

#define STORM_CASE(name, switcher, work)         \
    TEST(SnapshotStorm, DISABLED_##name)         \
    {                                            \
        SetUnhandledExceptionFilter(&EndWithTheCode); \
        RunStorm(switcher, work);                \
    }
STORM_CASE(ThirdThreadWhileRepainting, Switcher::ThirdThread, EditorWork::Repaint)
STORM_CASE(ThirdThreadWhileHovering, Switcher::ThirdThread, EditorWork::HoverConnectors)
STORM_CASE(AudioThreadWhileRepainting, Switcher::AudioThread, EditorWork::Repaint)
STORM_CASE(AudioThreadWhileHovering, Switcher::AudioThread, EditorWork::HoverConnectors)
STORM_CASE(ThirdThreadWhileDraggingLinks, Switcher::ThirdThread, EditorWork::DragLinks)
STORM_CASE(AudioThreadWhileDraggingLinks, Switcher::AudioThread, EditorWork::DragLinks)
STORM_CASE(ThirdThreadWhileTheHostAsksForTexts, Switcher::ThirdThread, EditorWork::IdleAndParameterTexts)
#undef STORM_CASE

TEST(SnapshotStorm, TheEditorDrawsHoversDragsAndIdlesSafelyWhileAnotherThreadSwitchesSnapshots)
{
    const char* cases[] = {"ThirdThreadWhileRepainting",   "ThirdThreadWhileHovering",
                           "AudioThreadWhileRepainting",   "AudioThreadWhileHovering",
                           "ThirdThreadWhileDraggingLinks", "AudioThreadWhileDraggingLinks",
                           "ThirdThreadWhileTheHostAsksForTexts"};
    for (const char* name : cases)
        EXPECT_EQ(0u, RunCaseInChild(name)) << name << ": the child crashed or failed (its output is above)";
}

}  // namespace
