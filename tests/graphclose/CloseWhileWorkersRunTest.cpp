// A host closes an instance while its graph workers run: it sets the parameter that starts
// four workers (each fired from the output of the one before) and sends effClose at once or
// up to 4 ms later, hundreds of times, on two threads with two packed copies of the plug-in
// loaded in one process, under a CPU load the test starts. Each copy's frees go through a
// poisoning free, so that a worker that reads what its instance freed finds the pattern.
// Nothing crashes, nothing hangs, and the library is freed at once after the last effClose,
// also while the last instance's workers were still running when effClose came.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>
#include "components/InstGraphFFT.h"
#include "components/InstGraphNorm.h"
#include "engine/InstModule.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "platform/vst/AEffect.h"
#include "tests/support/PoisonedFree.h"
#include "tests/support/BusyLoops.h"
#include "tests/support/GraphWorkerSchematics.h"
#include "tests/support/LoadedPlugin.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Watchdog.h"
#include "tools/pack/Trailer.h"

namespace {

constexpr int kCyclesPerCopy = 700;
constexpr int kLoadFreeCycles = 40;
constexpr unsigned kChildMs = 130000;
// Far beyond what the cycles take on a busy machine (10 to 50 s): only a hang reaches it.
constexpr DWORD kWatchdogMs = 120000;

using Entry = AEffect*(VSTCALLBACK*)(audioMasterCallback);

VstIntPtr VSTCALLBACK Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

std::string LeanPluginPath()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = self;
    return path.substr(0, path.find_last_of("\\/")) + "\\RavelboxVST2-lean.dll";
}

// A copy of the built plug-in with the chain schematic packed in, at that path.
void WritePackedCopy(const std::string& path)
{
    std::vector<uint8_t> image = ReadBytes(LeanPluginPath());
    ASSERT_FALSE(image.empty()) << "plug-in not built at " << LeanPluginPath();
    const ArchiveBytes archive = BuildChainSchematic();
    std::string error;
    ASSERT_TRUE(AppendTrailer(image, {{"schematic.qvl", std::vector<uint8_t>(archive.begin(), archive.end())}}, error))
        << error;
    ASSERT_TRUE(WriteBytes(path, image));
}

// An instance made, the parameter set so that the workers start, effClose 0-4 ms later.
void CloseWhileWorking(Entry entry, int cycle)
{
    AEffect* effect = entry(&Host);
    ASSERT_NE(nullptr, effect);
    ASSERT_EQ(1, effect->numParams);
    effect->setParameter(effect, 0, ChainStartParameter(cycle % 100));
    if (cycle % 3 == 0)
        effect->setParameter(effect, 0, ChainStartParameter((cycle + 50) % 100));
    // 0 to 4 ms, in steps of a fifth of a millisecond.
    const double until = NowMs() + 0.2 * double((cycle * 7) % 21);
    while (NowMs() < until)
        Sleep(0);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

}  // namespace

// The fixture does what the cycles rely on: a new start value starts the four workers, one
// after the other, and the last one leaves a graph of the section's 1024 points.
TEST(CloseWhileWorkersRun, TheChainsParameterStartsFourWorkersInARow)
{
    LoadedPlugin plugin(BuildChainSchematic());
    ASSERT_NE(nullptr, plugin.effect);
    CSchematic* level = plugin.Synth().m_pRoot->GetSchematic();
    std::vector<CInstGraphNorm*> norms;
    std::vector<CInstGraphFFT*> spectra;
    for (int i = 0; i < level->m_insts.GetSize(); ++i) {
        if (auto* norm = dynamic_cast<CInstGraphNorm*>(level->m_insts.GetAt(i)))
            norms.push_back(norm);
        if (auto* fft = dynamic_cast<CInstGraphFFT*>(level->m_insts.GetAt(i)))
            spectra.push_back(fft);
    }
    ASSERT_EQ(2u, norms.size());
    ASSERT_EQ(2u, spectra.size());
    plugin.effect->setParameter(plugin.effect, 0, ChainStartParameter(17));
    const double until = NowMs() + 10000.0;
    while (!norms[1]->m_graph.Get() && NowMs() < until)
        Sleep(1);
    GraphRef last = norms[1]->m_graph.Get();
    ASSERT_TRUE(last);
    EXPECT_EQ(1024u, last->count);
    for (CInstGraphFFT* fft : spectra)
        EXPECT_TRUE(fft->m_graph.Get());
}

TEST(CloseWhileWorkersRun, TwoPackedCopiesClosedHundredsOfTimesWhileTheirWorkersRun)
{
    if (!InTheChildRun("GRAPH_CLOSE_CHILD", kChildMs))
        return;
    ScratchFolder folder;
    const std::string paths[2] = {folder.Path("GraphCopyA.dll"), folder.Path("GraphCopyB.dll")};
    for (const std::string& path : paths)
        ASSERT_NO_FATAL_FAILURE(WritePackedCopy(path));
    HMODULE modules[2] = {};
    for (int i = 0; i < 2; ++i) {
        modules[i] = LoadLibraryA(paths[i].c_str());
        ASSERT_NE(nullptr, modules[i]) << GetLastError();
        ASSERT_TRUE(PoisonFreesOf(modules[i]));
    }
    BusyLoops load;
    std::atomic<int> cycles[2] = {{0}, {0}};
    // A hang says how far each host thread got, which tells it from a slow machine.
    Watchdog watchdog(kWatchdogMs, [&] {
        return "deadlock: the close cycles did not end in time; cycles done: " + std::to_string(cycles[0].load()) +
               " and " + std::to_string(cycles[1].load()) + " of " + std::to_string(kCyclesPerCopy);
    });
    std::atomic<int> done{0};
    std::vector<std::thread> hosts;
    for (int i = 0; i < 2; ++i) {
        auto entry = reinterpret_cast<Entry>(GetProcAddress(modules[i], "main"));
        ASSERT_NE(nullptr, entry);
        hosts.emplace_back([entry, i, &done, &cycles] {
            for (int cycle = 0; cycle < kCyclesPerCopy; ++cycle) {
                CloseWhileWorking(entry, cycle + i);
                ++cycles[i];
            }
            ++done;
        });
    }
    for (std::thread& host : hosts)
        host.join();
    EXPECT_EQ(2, done.load());
    EXPECT_GT(PoisonedFrees(), 0);
    for (HMODULE module : modules)
        EXPECT_TRUE(FreeLibrary(module));
}

TEST(CloseWhileWorkersRun, TheLibraryFreedRightAfterEffCloseWhileTheWorkersRun)
{
    if (!InTheChildRun("GRAPH_CLOSE_CHILD", kChildMs))
        return;
    ScratchFolder folder;
    const std::string path = folder.Path("GraphCopyC.dll");
    ASSERT_NO_FATAL_FAILURE(WritePackedCopy(path));
    BusyLoops load;
    Watchdog watchdog(kWatchdogMs, "the load and free cycles");
    for (int cycle = 0; cycle < kLoadFreeCycles; ++cycle) {
        HMODULE module = LoadLibraryA(path.c_str());
        ASSERT_NE(nullptr, module) << GetLastError();
        ASSERT_TRUE(PoisonFreesOf(module));
        auto entry = reinterpret_cast<Entry>(GetProcAddress(module, "main"));
        ASSERT_NE(nullptr, entry);
        AEffect* effect = entry(&Host);
        ASSERT_NE(nullptr, effect);
        effect->setParameter(effect, 0, ChainStartParameter(cycle % 100));
        if (cycle % 2)
            Sleep(1);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        ASSERT_TRUE(FreeLibrary(module)) << cycle;
    }
}
