// A host closes an instance right after setting a parameter that starts its spectrum and
// normalisation workers: at once or up to 4 ms later, a thousand times in each of two packed
// copies of the plug-in loaded in one process and driven from two host threads at once; and
// a host that frees the library right after the close. Every free the copies make poisons the
// block, so a worker that reads what its instance freed faults. The cycles run in a child
// process under a CPU load of this program's own, so that a crash ends the child only and
// fails the case; a watchdog ends a child that hangs.
#include <gtest/gtest.h>
#include <windows.h>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include "platform/vst/AEffect.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Watchdog.h"
#include "tests/workers/WorkerSchematics.h"

namespace {

constexpr const char* kChildVariable = "RAVELBOX_WORKER_CLOSE_CHILD";
constexpr unsigned kChildWaitMs = 85000;
constexpr int kCyclesPerCopy = 1000;
constexpr int kUnloadCycles = 60;

using Entry = AEffect*(VSTCALLBACK*)(audioMasterCallback);

VstIntPtr VSTCALLBACK Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

struct LoadedCopy {
    HMODULE module = nullptr;
    Entry entry = nullptr;
};

LoadedCopy Load(const std::string& path)
{
    LoadedCopy copy;
    copy.module = LoadLibraryA(path.c_str());
    if (!copy.module)
        return copy;
    EXPECT_TRUE(PoisonFreesOf(copy.module)) << "no import of free in " << path;
    EXPECT_TRUE(CountThreadsOf(copy.module)) << "no import of CreateThread in " << path;
    copy.entry = reinterpret_cast<Entry>(GetProcAddress(copy.module, "main"));
    return copy;
}

// One host session with an instance: opened, the parameter set once or twice (each start
// of the section fires the first worker), closed 0 to 4 ms after the last change. False when no instance.
bool PlayAndClose(Entry entry, int cycle)
{
    AEffect* effect = entry(&Host);
    if (!effect)
        return false;
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->setParameter(effect, 0, ChainParameter(cycle));
    if (cycle % 3 == 1) {
        Sleep(1);
        effect->setParameter(effect, 0, ChainParameter(cycle + 1));
    }
    // 0 to 4 ms in steps of about 0.1 ms, spread over the cycles.
    const double until = NowMs() + double((cycle * 37) % 41) * 0.1;
    while (NowMs() < until)
        Sleep(0);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    return true;
}

struct CopiesOnDisk {
    ScratchFolder folder;
    std::string paths[2];
    CopiesOnDisk()
    {
        // The level deletes its components in its order: against the chain and mixed, a
        // worker fires into a component already deleted unless the close stopped it first.
        const ChainOrder orders[2] = {ChainOrder::Against, ChainOrder::Mixed};
        for (int i = 0; i < 2; ++i) {
            paths[i] = folder.Path("Copy" + std::to_string(i + 1) + ".dll");
            EXPECT_EQ("", WritePackedPlugin(paths[i], BuildWorkerChain(orders[i]).archive));
        }
    }
};

}  // namespace

TEST(WorkersAtClose, TwoPackedCopiesCloseInstancesWhileTheirWorkersRun)
{
    std::unique_ptr<CpuLoad> load;
    if (GetEnvironmentVariableA(kChildVariable, nullptr, 0) == 0)
        load = std::make_unique<CpuLoad>();
    if (!InTheChildRun(kChildVariable, kChildWaitMs))
        return;
    Watchdog watchdog(75000, "closing instances while their workers run");
    CopiesOnDisk disk;
    LoadedCopy copies[2] = {Load(disk.paths[0]), Load(disk.paths[1])};
    ASSERT_NE(nullptr, copies[0].entry);
    ASSERT_NE(nullptr, copies[1].entry);
    ASSERT_NE(copies[0].module, copies[1].module);
    std::atomic<int> made[2] = {{0}, {0}};
    std::thread hosts[2];
    for (int c = 0; c < 2; ++c)
        hosts[c] = std::thread([&, c] {
            for (int cycle = 0; cycle < kCyclesPerCopy; ++cycle)
                if (PlayAndClose(copies[c].entry, cycle + 7 * c))
                    ++made[c];
        });
    for (std::thread& t : hosts)
        t.join();
    EXPECT_EQ(kCyclesPerCopy, made[0].load());
    EXPECT_EQ(kCyclesPerCopy, made[1].load());
    EXPECT_GT(PoisonedFrees(), 0);
    // Most closes come while workers run: each cycle starts at least one.
    std::printf("%ld worker threads started in %d cycles\n", ThreadsStarted(), 2 * kCyclesPerCopy);
    EXPECT_GT(ThreadsStarted(), kCyclesPerCopy) << "the parameter started too few workers";
    // Whatever a late worker would still touch is touched in this time.
    Sleep(200);
    for (LoadedCopy& copy : copies)
        EXPECT_TRUE(FreeLibrary(copy.module));
    Sleep(200);
}

TEST(WorkersAtClose, TheLibraryFreedRightAfterTheCloseLeavesNoWorkerRunningInIt)
{
    std::unique_ptr<CpuLoad> load;
    if (GetEnvironmentVariableA(kChildVariable, nullptr, 0) == 0)
        load = std::make_unique<CpuLoad>();
    if (!InTheChildRun(kChildVariable, kChildWaitMs))
        return;
    Watchdog watchdog(75000, "freeing the library right after a close");
    CopiesOnDisk disk;
    for (int cycle = 0; cycle < kUnloadCycles; ++cycle) {
        LoadedCopy copy = Load(disk.paths[cycle % 2]);
        ASSERT_NE(nullptr, copy.entry) << "cycle " << cycle;
        ASSERT_TRUE(PlayAndClose(copy.entry, cycle)) << "cycle " << cycle;
        ASSERT_TRUE(FreeLibrary(copy.module)) << "cycle " << cycle;
        // A worker still running in the freed library faults in this time.
        Sleep(DWORD(2 + cycle % 4));
    }
    std::printf("%ld worker threads started in %d cycles\n", ThreadsStarted(), kUnloadCycles);
    EXPECT_GT(ThreadsStarted(), kUnloadCycles / 2) << "the parameter started too few workers";
    Sleep(200);
}
