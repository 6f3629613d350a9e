// The editor changes the network while a host thread keeps starting the workers of the chain
// Graph2 -> GraphSection -> GraphFFT -> GraphNorm -> GraphFFT -> GraphNorm -> GraphSection,
// each worker fired from the previous one's output: a click on the red cross deletes the
// first spectrum component (a worker), the section upstream of it (whose graph the worker
// reads), the second Norm (which the second spectrum worker fires into, and a worker too) or
// the tail section (which the last worker fires into); or the input end of a link that a
// worker pulls through or fires through is dropped on empty space and the link drawn again,
// over and over. Freed memory is filled, so a read of it shows; each case runs in a child
// process under a CPU load of this program's own, so a crash fails the case; a watchdog ends
// a child that hangs. The instance is closed right after each round, its workers running.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include "components/GraphWorker.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "frontpanel/VstWnd.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/frontpanel/edits/FreedMemory.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Watchdog.h"
#include "tests/workers/WorkerSchematics.h"

namespace {

constexpr const char* kChildVariable = "RAVELBOX_WORKER_EDITS_CHILD";
constexpr unsigned kChildWaitMs = 85000;
constexpr int kDeleteRounds = 12;
constexpr int kLinkRounds = 45;
// A point of the editor window that no component of the chain covers.
constexpr POINT kEmptySpot = {590, 440};

enum class Target { FirstSpectrum, UpstreamSection, SecondNorm, TailSection };
enum class Wire { SectionIntoSpectrum, SpectrumIntoNorm };

BYTE IdOf(const WorkerChain& chain, Target target)
{
    switch (target) {
    case Target::FirstSpectrum: return chain.fft1;
    case Target::UpstreamSection: return chain.section;
    case Target::SecondNorm: return chain.norm2;
    case Target::TailSection: return chain.tail;
    }
    return 0;
}

// An instance of the chain with its editor on screen and a host thread that sets "Pw" every
// 0 to 1 ms, each new value starting the chain's workers.
class WorkingChain {
public:
    explicit WorkingChain(const WorkerChain& chain)
    {
        {
            ScopedSchematicFile file(chain.archive);
            m_instance = std::make_unique<EntryInstance>();
        }
        m_effect = m_instance->Effect();
        if (!m_effect)
            return;
        m_frame = std::make_unique<EditorFrame>(600, 450);
        m_effect->dispatcher(m_effect, effEditOpen, 0, 0, m_frame->m_hWnd, 0.0f);
        m_wnd = EditorWindowOf(m_instance->Synth());
        if (m_wnd) {
            m_wnd->UpdateWindow();
            PumpMessages();
        }
        m_host = std::thread([this] {
            for (int i = 0; m_running; ++i) {
                m_effect->setParameter(m_effect, 0, ChainParameter(i));
                ++m_sets;
                Sleep(DWORD(i % 2));
            }
        });
    }
    ~WorkingChain() { Close(); }
    // Stops the host thread and closes the instance at once, as a host closing a project.
    void Close()
    {
        m_running = false;
        if (m_host.joinable())
            m_host.join();
        if (m_effect)
            m_effect->dispatcher(m_effect, effEditClose, 0, 0, nullptr, 0.0f);
        m_instance.reset();
        m_effect = nullptr;
        m_frame.reset();
        PumpMessages();
    }
    // Paints and lets the host thread run for about ms.
    void Run(int ms)
    {
        const double start = NowMs();
        while (NowMs() - start < ms) {
            m_wnd->Invalidate(FALSE);
            m_wnd->UpdateWindow();
            PumpMessages();
            Sleep(1);
        }
    }
    CSynth* Synth() { return m_instance->Synth(); }
    CSchematic* Level() { return Synth()->m_pRoot->GetSchematic(); }
    CVstWnd* Wnd() { return m_wnd; }
    int Sets() const { return m_sets; }

private:
    std::unique_ptr<EntryInstance> m_instance;
    AEffect* m_effect = nullptr;
    std::unique_ptr<EditorFrame> m_frame;
    CVstWnd* m_wnd = nullptr;
    std::thread m_host;
    std::atomic<bool> m_running{true};
    std::atomic<int> m_sets{0};
};

bool StartChild()
{
    static std::unique_ptr<CpuLoad> load;
    const bool child = GetEnvironmentVariableA(kChildVariable, nullptr, 0) > 0;
    if (!child)
        load = std::make_unique<CpuLoad>();
    const bool inChild = InTheChildRun(kChildVariable, kChildWaitMs);
    load.reset();
    // The workers this program's plug-in code starts are counted, to see that they ran.
    if (inChild)
        EXPECT_TRUE(CountThreadsOf(GetModuleHandleA(nullptr)));
    return inChild;
}

void DeleteWhileWorking(Target target)
{
    if (!StartChild())
        return;
    Watchdog watchdog(80000, "deleting a component of the chain while its workers run");
    FreedMemoryWatch watch;
    MessageRecorder messages;
    const WorkerChain chain = BuildWorkerChain();
    for (int round = 0; round < kDeleteRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        WorkingChain working(chain);
        ASSERT_NE(nullptr, working.Wnd());
        working.Run(20 + round % 7);
        CInst* inst = RootInst(working.Synth(), IdOf(chain, target));
        ASSERT_NE(nullptr, inst);
        ClickDelete(working.Wnd(), inst);
        ASSERT_FALSE(Holds(working.Level(), inst)) << "the red cross did not delete the component";
        working.Run(20 + round % 5);
        EXPECT_GT(working.Sets(), 10);
        working.Close();
    }
    std::printf("%ld threads started, %ld jobs run in %d rounds\n", ThreadsStarted(), GraphJobsRun.load(),
                kDeleteRounds);
    EXPECT_GT(GraphJobsRun.load(), 3 * kDeleteRounds) << "too few workers ran";
}

void RelinkWhileWorking(Wire which)
{
    if (!StartChild())
        return;
    Watchdog watchdog(80000, "re-linking the chain while its workers run");
    FreedMemoryWatch watch;
    MessageRecorder messages;
    const WorkerChain chain = BuildWorkerChain();
    WorkingChain working(chain);
    ASSERT_NE(nullptr, working.Wnd());
    CSynth* synth = working.Synth();
    CInst* from = RootInst(synth, which == Wire::SectionIntoSpectrum ? chain.section : chain.fft2);
    CInst* to = RootInst(synth, which == Wire::SectionIntoSpectrum ? chain.fft1 : chain.norm2);
    ASSERT_TRUE(from && to);
    CInstOutput* out = from->m_outputs.GetAt(0);
    CInstInput* in = to->m_inputs.GetAt(0);
    const POINT outAt = At(out), inAt = At(in);
    CVstWnd* wnd = working.Wnd();
    for (int round = 0; round < kLinkRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        working.Run(round % 4);
        ASSERT_EQ(1, in->GetLinkCount());
        // The link's input end picked up and dropped where nothing is: the link goes.
        MouseMove(wnd, inAt.x, inAt.y);
        MouseDown(wnd, inAt.x, inAt.y);
        MouseMove(wnd, kEmptySpot.x, kEmptySpot.y);
        MouseUp(wnd, kEmptySpot.x, kEmptySpot.y);
        ASSERT_EQ(0, in->GetLinkCount()) << "the dropped link end did not delete the link";
        working.Run(round % 3);
        // Drawn again from the output to the input.
        MouseMove(wnd, outAt.x, outAt.y);
        MouseDown(wnd, outAt.x, outAt.y);
        MouseMove(wnd, (outAt.x + inAt.x) / 2, (outAt.y + inAt.y) / 2 + 5);
        MouseMove(wnd, inAt.x, inAt.y);
        MouseUp(wnd, inAt.x, inAt.y);
        ASSERT_EQ(1, in->GetLinkCount()) << "no link was drawn";
    }
    working.Run(30);
    EXPECT_GT(working.Sets(), 100);
    working.Close();
    std::printf("%ld threads started, %ld jobs run\n", ThreadsStarted(), GraphJobsRun.load());
    EXPECT_GT(GraphJobsRun.load(), 100) << "too few workers ran";
}

}  // namespace

TEST(WorkerEdits, DeletingTheSpectrumComponentWhileItsWorkerRuns) { DeleteWhileWorking(Target::FirstSpectrum); }
TEST(WorkerEdits, DeletingTheSectionUpstreamOfARunningWorker) { DeleteWhileWorking(Target::UpstreamSection); }
TEST(WorkerEdits, DeletingTheNormThatAWorkerFiresInto) { DeleteWhileWorking(Target::SecondNorm); }
TEST(WorkerEdits, DeletingTheSectionThatTheLastWorkerFiresInto) { DeleteWhileWorking(Target::TailSection); }
TEST(WorkerEdits, RemovingAndDrawingTheLinkAWorkerPullsThrough) { RelinkWhileWorking(Wire::SectionIntoSpectrum); }
TEST(WorkerEdits, RemovingAndDrawingTheLinkAWorkerFiresThrough) { RelinkWhileWorking(Wire::SpectrumIntoNorm); }
