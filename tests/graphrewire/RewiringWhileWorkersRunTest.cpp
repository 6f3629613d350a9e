// What a graph worker reads, and what its output fires into, stays while it runs: the root
// level re-wired by State snapshots that a worker's own output selects, while a host thread
// sets the parameters that start the workers every 1-3 ms and the editor paints and hovers
// the level; and the editor's edits (deleting the worker's component, the one upstream of
// it, the one its output fires into, a module holding workers; removing and drawing the
// link it reads) while a host thread starts workers. Freed memory is filled so that a read
// of it shows; each case runs in a child process under a CPU load it starts, with a
// watchdog, so that a crash or a hang fails its case.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "components/InstGraphNorm.h"
#include "components/InstGraphStart.h"
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "engine/codegen/EngineMutex.h"
#include "frontpanel/VstWnd.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/frontpanel/edits/FreedMemory.h"
#include "tests/support/BusyLoops.h"
#include "tests/support/GraphWorkerSchematics.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Watchdog.h"

namespace {

constexpr unsigned kChildMs = 120000;
// Far beyond what a case takes on a busy machine: only a hang reaches it.
constexpr DWORD kWatchdogMs = 110000;
constexpr double kStormMs = 20000.0;
constexpr int kLastSnapshot = 2;

std::unique_ptr<EntryInstance> MakeInstance(const ArchiveBytes& archive)
{
    ScopedSchematicFile file(archive);
    return std::make_unique<EntryInstance>();
}

// Every component of class T in the level and the levels of its modules, in list order.
template <typename T>
void Collect(CSchematic* level, std::vector<T*>& found)
{
    for (int i = 0; i < level->m_insts.GetSize(); ++i) {
        CInst* inst = level->m_insts.GetAt(i);
        if (T* t = dynamic_cast<T*>(inst))
            found.push_back(t);
        if (inst->IsModule())
            Collect(static_cast<CInstModule*>(inst)->GetSchematic(), found);
    }
}

template <typename T>
std::vector<T*> All(CSynth* synth)
{
    std::vector<T*> found;
    Collect(synth->m_pRoot->GetSchematic(), found);
    return found;
}

// Waits until no normalisation's worker runs; false after the time.
bool WorkersIdle(CSynth* synth, double ms)
{
    const double until = NowMs() + ms;
    while (NowMs() < until) {
        bool busy = false;
        for (CInstGraphNorm* norm : All<CInstGraphNorm>(synth))
            busy = busy || norm->m_worker.Busy();
        if (!busy)
            return true;
        Sleep(1);
    }
    return false;
}

// The editor's delete of one component: selected alone, then the level's delete.
void DeleteAsTheEditorDoes(CInst* inst)
{
    CSchematic* level = inst->m_pParent->GetSchematic();
    for (int i = 0; i < level->m_insts.GetSize(); ++i)
        level->m_insts.GetAt(i)->m_bSelected = 0;
    inst->m_bSelected = 1;
    level->DeleteSelected();
}

// The editor's removal of a link dropped on empty space, and its drawing of a new one.
void RemoveLinkAsTheEditorDoes(CLink* link)
{
    CSingleLock lock(&EngineMutex, true);
    link->m_pOwner->RemoveLink(link);
    link->SetInput(nullptr);
    link->SetOutput(nullptr);
    delete link;
}

CLink* DrawLinkAsTheEditorDoes(CInstOutput* from, CInstInput* to)
{
    CInstModule* level = from->m_pOwner->m_pParent;
    auto* link = new CLink(level);
    CSingleLock lock(&EngineMutex, true);
    link->SetInput(to);
    link->SetOutput(from);
    level->AddLink(link);
    return link;
}

}  // namespace

// The fan's workers re-wire the root level through the State while the host sets the
// parameters and the editor paints every 12 ms and hovers in between.
TEST(RewiringWhileWorkersRun, SnapshotsSwitchedByAWorkersOutputWhileTheHostStartsWorkersAndTheEditorPaints)
{
    if (!InTheChildRun("GRAPH_REWIRE_CHILD", kChildMs))
        return;
    MessageRecorder messages;
    const FanSchematic fixture = BuildFanSchematic(true);
    std::unique_ptr<EntryInstance> instance = MakeInstance(fixture.archive);
    AEffect* effect = instance->Effect();
    ASSERT_NE(nullptr, effect);
    ASSERT_EQ(2, effect->numParams);
    CSynth* synth = instance->Synth();
    EditorFrame frame(700, 450);
    ASSERT_EQ(1, effect->dispatcher(effect, effEditOpen, 0, 0, frame.m_hWnd, 0.0f));
    CVstWnd* wnd = EditorWindowOf(synth);
    ASSERT_NE(nullptr, wnd);
    wnd->UpdateWindow();
    PumpMessages();
    const std::vector<POINT> points = HoverPoints(synth);
    ASSERT_GT(points.size(), 20u);

    BusyLoops load;
    Watchdog watchdog(kWatchdogMs, "the snapshot storm");
    FreedMemoryWatch watch;
    std::atomic<bool> storming{true};
    std::atomic<int> sets{0};
    std::thread host([&] {
        const double until = NowMs() + kStormMs;
        for (int i = 0; NowMs() < until; ++i) {
            effect->setParameter(effect, kFanIndexParameter, FanIndexParameter(int((i * 7u + i / 3u) % kFanSnapshots)));
            effect->setParameter(effect, kFanSizeParameter, FanSizeParameter(1 + (i * 37) % 999));
            ++sets;
            Sleep(DWORD(1 + i % 3));
        }
        storming = false;
    });
    size_t p = 0;
    double nextPaint = NowMs();
    while (storming) {
        if (NowMs() >= nextPaint) {
            wnd->Invalidate(FALSE);
            wnd->UpdateWindow();
            nextPaint = NowMs() + 12.0;
        } else {
            const POINT at = points[p++ % points.size()];
            MouseMove(wnd, at.x, at.y);
        }
        PumpMessages();
        // Between the editor's walks a switch applies at once, on the worker that asked.
        Sleep(1);
    }
    host.join();
    EXPECT_GT(sets.load(), 200);
    // The workers' output switched snapshots all along.
    std::printf("%d parameter pairs set, %u snapshots applied\n", sets.load(), synth->m_stateSwitches.load());
    EXPECT_GT(synth->m_stateSwitches.load(), 20u);

    // The last snapshot asked for: the workers that the last size starts latch its index.
    ASSERT_TRUE(WorkersIdle(synth, 5000.0));
    effect->setParameter(effect, kFanIndexParameter, FanIndexParameter(kLastSnapshot));
    effect->setParameter(effect, kFanSizeParameter, FanSizeParameter(1000 - 7));
    ASSERT_TRUE(WorkersIdle(synth, 5000.0));
    // A switch kept for the end of the editor's walks is applied when the next one ends.
    effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
    wnd->Invalidate(FALSE);
    wnd->UpdateWindow();
    PumpMessages();
    EXPECT_EQ(fixture.links[kLastSnapshot], RootLinkTexts(synth));
    effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    instance.reset();
}

namespace {

enum class Edit { DeleteWorker, DeleteUpstream, DeleteFiredInto, RemoveAndDrawLink, DeleteModule };

struct EditCase {
    const char* name;
    Edit edit;
    bool inModules;
};

// Instances of the copies schematic, each with a host thread that sets the size every
// 1-2 ms, while this thread (the editor's) makes the edit on each copy in turn, 0-3 ms
// apart; the instance is closed while its workers still run.
void EditWhileWorkersRun(const EditCase& c)
{
    constexpr int kCopies = 12;
    constexpr int kRounds = 10;
    const ArchiveBytes archive = BuildCopiesSchematic(kCopies, c.inModules);
    BusyLoops load;
    Watchdog watchdog(kWatchdogMs, c.name);
    FreedMemoryWatch watch;
    for (int round = 0; round < kRounds; ++round) {
        std::unique_ptr<EntryInstance> instance = MakeInstance(archive);
        AEffect* effect = instance->Effect();
        ASSERT_NE(nullptr, effect);
        CSynth* synth = instance->Synth();
        std::vector<CInstGraphStart*> graphs = All<CInstGraphStart>(synth);
        std::vector<CInstGraphNorm*> norms = All<CInstGraphNorm>(synth);
        ASSERT_EQ(size_t(kCopies), graphs.size());
        ASSERT_EQ(size_t(2 * kCopies), norms.size());
        std::atomic<bool> editing{true};
        std::thread host([&] {
            for (int i = 0; editing; ++i) {
                effect->setParameter(effect, kCopiesSizeParameter, FanSizeParameter(1 + (i * 37 + round) % 999));
                Sleep(DWORD(1 + i % 2));
            }
        });
        for (int k = 0; k < kCopies; ++k) {
            Sleep(DWORD((k + round) % 4));
            switch (c.edit) {
            case Edit::DeleteWorker:
                DeleteAsTheEditorDoes(norms[size_t(2 * k)]);
                break;
            case Edit::DeleteUpstream:
                DeleteAsTheEditorDoes(graphs[size_t(k)]);
                break;
            case Edit::DeleteFiredInto:
                DeleteAsTheEditorDoes(norms[size_t(2 * k + 1)]);
                break;
            case Edit::DeleteModule:
                DeleteAsTheEditorDoes(graphs[size_t(k)]->m_pParent);
                break;
            case Edit::RemoveAndDrawLink: {
                CInstOutput* from = graphs[size_t(k)]->GetOutput(0);
                CInstInput* to = norms[size_t(2 * k)]->GetInput(0);
                for (int twice = 0; twice < 2; ++twice) {
                    RemoveLinkAsTheEditorDoes(to->GetLink(0));
                    Sleep(DWORD(twice));
                    DrawLinkAsTheEditorDoes(from, to);
                    Sleep(DWORD((k + twice) % 2));
                }
                break;
            }
            }
        }
        editing = false;
        host.join();
        // Closed at once, while the last workers may still run.
        effect->setParameter(effect, kCopiesSizeParameter, FanSizeParameter(500 + round));
        instance.reset();
    }
}

const EditCase kEditCases[] = {
    {"DeleteTheWorkersComponent", Edit::DeleteWorker, false},
    {"DeleteTheComponentUpstream", Edit::DeleteUpstream, false},
    {"DeleteTheComponentItsOutputFiresInto", Edit::DeleteFiredInto, false},
    {"RemoveAndDrawTheLinkItReads", Edit::RemoveAndDrawLink, false},
    {"DeleteAModuleWhoseWorkersRun", Edit::DeleteModule, true},
    {"DeleteInsideModules", Edit::DeleteWorker, true},
};

class EditsWhileWorkersRun : public testing::TestWithParam<EditCase> {};

}  // namespace

TEST_P(EditsWhileWorkersRun, NothingFreedIsReadNothingCrashesNothingHangs)
{
    if (!InTheChildRun("GRAPH_REWIRE_CHILD", kChildMs))
        return;
    MessageRecorder messages;
    EditWhileWorkersRun(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Editor, EditsWhileWorkersRun, testing::ValuesIn(kEditCases),
                         [](const testing::TestParamInfo<EditCase>& info) { return std::string(info.param.name); });
