// A host that scans and reopens plug-ins loads and frees the library over and over in one
// long-lived process. Each cycle here loads a packed copy of the plug-in (the demo's
// schematic, put in by the project's packer), makes an instance through the exported entry
// with a host callback, plays a note, reads every parameter's texts, closes the instance
// and frees the library; once on the main thread and once on a fresh thread. Nothing may be
// lost per cycle: no thread-local-storage slot, no handle, no heap memory, and the process
// must not end. The cycles run in a child run of this program, which prints its counts, so
// that a child that ends halfway is reported rather than taking these checks with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>
#include "platform/vst/AEffect.h"
#include "tests/support/RunProgram.h"
#include "tools/host/ResourceCounts.h"

namespace {

constexpr const char* kPluginVariable = "RAVELBOX_LOADFREE_PLUGIN";
constexpr const char* kCyclesVariable = "RAVELBOX_LOADFREE_CYCLES";
constexpr const char* kSlotsLeftVariable = "RAVELBOX_LOADFREE_SLOTS_LEFT";
constexpr const char* kWorker = "LoadFreeWorker.DISABLED_Cycles";
constexpr int kBlock = 256;
constexpr int kWarmUpCycles = 3;
// Handles Wine's own threads may hold for the moment of a count on a busy machine; one lost
// per load would be a hundred after fifty cycles.
constexpr long kHandlesInPassing = 4;

// ---- The child's side: the cycles ----

VstIntPtr VSTCALLBACK HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == 1 ? 2400 : 0; // audioMasterVersion
}

// Free thread-local-storage slots of the process: taken until none is left, then given back.
int FreeTlsSlots()
{
    std::vector<DWORD> taken;
    for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;)
        taken.push_back(slot);
    for (DWORD slot : taken)
        TlsFree(slot);
    return int(taken.size());
}

// Takes free slots until `left` are free; they stay taken for the process's life.
void LeaveFreeSlots(int left)
{
    std::vector<DWORD> taken;
    for (DWORD slot; (slot = TlsAlloc()) != TLS_OUT_OF_INDEXES;)
        taken.push_back(slot);
    for (int i = 0; i < left && !taken.empty(); ++i) {
        TlsFree(taken.back());
        taken.pop_back();
    }
}

void Block(AEffect* effect, std::vector<float>& left, std::vector<float>& right)
{
    std::vector<std::vector<float>> outputs(size_t(effect->numOutputs > 0 ? effect->numOutputs : 0),
                                            std::vector<float>(kBlock, 0.0f));
    std::vector<std::vector<float>> inputs(size_t(effect->numInputs > 0 ? effect->numInputs : 0),
                                           std::vector<float>(kBlock, 0.0f));
    std::vector<float*> out;
    std::vector<float*> in;
    for (auto& o : outputs)
        out.push_back(o.data());
    for (auto& i : inputs)
        in.push_back(i.data());
    effect->processReplacing(effect, in.empty() ? nullptr : in.data(), out.empty() ? nullptr : out.data(), kBlock);
    if (!outputs.empty())
        left.insert(left.end(), outputs[0].begin(), outputs[0].end());
    if (outputs.size() > 1)
        right.insert(right.end(), outputs[1].begin(), outputs[1].end());
}

void Midi(AEffect* effect, int status, int note, int velocity)
{
    VstMidiEvent event = {};
    event.type = kVstMidiType;
    event.byteSize = sizeof(VstMidiEvent);
    event.midiData[0] = char(status);
    event.midiData[1] = char(note);
    event.midiData[2] = char(velocity);
    VstEvents events = {};
    events.numEvents = 1;
    events.events[0] = reinterpret_cast<VstEvent*>(&event);
    effect->dispatcher(effect, effProcessEvents, 0, 0, &events, 0.0f);
}

// One load, instance, note, parameter texts, close and free; false with the reason.
bool OneCycle(const std::string& plugin, std::string& why)
{
    HMODULE module = LoadLibraryA(plugin.c_str());
    if (!module) {
        why = "LoadLibrary failed, error " + std::to_string(GetLastError());
        return false;
    }
    auto entry = reinterpret_cast<VstPluginMainProc>(GetProcAddress(module, "main"));
    AEffect* effect = entry ? entry(HostCallback) : nullptr;
    if (!effect || effect->magic != kEffectMagic) {
        why = entry ? "no effect record from main" : "no export main";
        FreeLibrary(module);
        return false;
    }
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, kBlock, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    std::vector<float> left;
    std::vector<float> right;
    Midi(effect, 0x90, 60, 100);
    Block(effect, left, right);
    Block(effect, left, right);
    Midi(effect, 0x80, 60, 0);
    Block(effect, left, right);
    for (VstInt32 p = 0; p < effect->numParams; ++p) {
        for (VstInt32 opcode : {VstInt32(effGetParamName), VstInt32(effGetParamDisplay), VstInt32(effGetParamLabel)}) {
            char text[64] = {};
            effect->dispatcher(effect, opcode, p, 0, text, 0.0f);
        }
        effect->getParameter(effect, p);
    }
    effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    if (!FreeLibrary(module)) {
        why = "FreeLibrary failed, error " + std::to_string(GetLastError());
        return false;
    }
    return true;
}

// A cycle on the main thread, then one on a fresh thread.
bool TwoCycles(const std::string& plugin, std::string& why)
{
    if (!OneCycle(plugin, why)) {
        why = "main thread: " + why;
        return false;
    }
    bool ok = false;
    std::thread fresh([&] { ok = OneCycle(plugin, why); });
    fresh.join();
    if (!ok)
        why = "fresh thread: " + why;
    return ok;
}

void PrintCounts(const char* when, int cycles)
{
    const ResourceCounts counts = MeasureResources();
    std::printf("%s %d cycles: slots %d handles %ld heap %lld\n", when, cycles, FreeTlsSlots(), counts.handles,
                counts.heapBytes);
    std::fflush(stdout);
}

// ---- The parent's side: the child's figures ----

struct CycleFigures {
    bool ended = false;     // the child printed its last counts
    int exitCode = -1;
    int cycles = 0;         // cycles done when the last counts were printed
    int slotsBefore = -1, slotsAfter = -1;
    long handlesBefore = -1, handlesAfter = -1;
    long long heapBefore = -1, heapAfter = -1;
    std::string output;
};

CycleFigures RunCycles(const std::string& plugin, int cycles, int slotsLeft, unsigned timeoutMs)
{
    std::vector<std::string> environment = {std::string(kPluginVariable) + "=" + plugin,
                                            std::string(kCyclesVariable) + "=" + std::to_string(cycles)};
    if (slotsLeft >= 0)
        environment.push_back(std::string(kSlotsLeftVariable) + "=" + std::to_string(slotsLeft));
    const ProgramResult run = RunTestsInChild(kWorker, environment, timeoutMs, ChildOutput::Kept);
    CycleFigures f;
    f.exitCode = run.exitCode;
    f.output = run.out + run.err;
    for (size_t start = 0; start < run.out.size();) {
        size_t end = run.out.find('\n', start);
        const std::string line = run.out.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? run.out.size() : end + 1;
        int n = 0, slots = 0;
        long handles = 0;
        long long heap = 0;
        if (std::sscanf(line.c_str(), "before %d cycles: slots %d handles %ld heap %lld", &n, &slots, &handles, &heap) == 4) {
            f.slotsBefore = slots;
            f.handlesBefore = handles;
            f.heapBefore = heap;
        } else if (std::sscanf(line.c_str(), "after %d cycles: slots %d handles %ld heap %lld", &n, &slots, &handles, &heap) == 4) {
            f.cycles = n;
            f.slotsAfter = slots;
            f.handlesAfter = handles;
            f.heapAfter = heap;
            f.ended = true;
        } else if (std::sscanf(line.c_str(), "during %d cycles: slots %d", &n, &slots) == 2) {
            f.cycles = n;
            f.slotsAfter = slots;
        }
    }
    return f;
}

std::string Describe(const CycleFigures& f)
{
    return "exit code " + std::to_string(f.exitCode) + "; free TLS slots " + std::to_string(f.slotsBefore) +
           " before, " + std::to_string(f.slotsAfter) + " after " + std::to_string(f.cycles) + " cycles; handles " +
           std::to_string(f.handlesBefore) + " -> " + std::to_string(f.handlesAfter) + "; heap bytes " +
           std::to_string(f.heapBefore) + " -> " + std::to_string(f.heapAfter) + "\n" +
           (f.output.size() > 2000 ? f.output.substr(f.output.size() - 2000) : f.output);
}

// The demo's schematic packed into a copy of the plug-in by the project's tools.
class LoadFreeCycles : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string qvl = folder.Path("demo.qvl");
        plugin = folder.Path("RavelboxDemo.dll");
        const ProgramResult made = RunProgram(ToolPath("makedemo.exe"), {qvl});
        ASSERT_EQ(0, made.exitCode) << made.out << made.err;
        const ProgramResult packed =
            RunProgram(ToolPath("pack.exe"), {ToolPath("..\\RavelboxVST2.dll"), plugin, "schematic.qvl=" + qvl});
        ASSERT_EQ(0, packed.exitCode) << packed.out << packed.err;
    }

    // The counts of a run that lost nothing: every cycle done, the process ended well,
    // no slot and no handle fewer (but for a few in passing), the heap grown by less than `heapPerCycle` a cycle.
    void ExpectNothingLost(const CycleFigures& f, int cycles, long long heapPerCycle)
    {
        EXPECT_EQ(0, f.exitCode) << Describe(f);
        ASSERT_TRUE(f.ended) << Describe(f);
        EXPECT_EQ(cycles, f.cycles);
        EXPECT_EQ(f.slotsBefore, f.slotsAfter) << Describe(f);
        EXPECT_LE(f.handlesAfter, f.handlesBefore + kHandlesInPassing) << Describe(f);
        EXPECT_LT(f.heapAfter - f.heapBefore, heapPerCycle * cycles) << Describe(f);
        std::printf("%s\n", Describe(f).substr(0, Describe(f).find('\n')).c_str());
    }

    ScratchFolder folder;
    std::string plugin;
};

} // namespace

// The child run: the environment names the plug-in, the number of cycles (each a load on
// the main thread and one on a fresh thread) and how many free slots to leave beforehand.
TEST(LoadFreeWorker, DISABLED_Cycles)
{
    const char* plugin = std::getenv(kPluginVariable);
    const char* cycles = std::getenv(kCyclesVariable);
    ASSERT_TRUE(plugin && cycles);
    const int count = std::atoi(cycles);
    std::string why;
    // The first loads bring in what the process then keeps (system libraries, caches).
    for (int i = 0; i < kWarmUpCycles; ++i)
        ASSERT_TRUE(TwoCycles(plugin, why)) << "warm-up: " << why;
    if (const char* left = std::getenv(kSlotsLeftVariable))
        LeaveFreeSlots(std::atoi(left));
    PrintCounts("before", 0);
    for (int i = 1; i <= count; ++i) {
        ASSERT_TRUE(TwoCycles(plugin, why)) << "cycle " << i << ": " << why;
        std::printf("during %d cycles: slots %d\n", i, FreeTlsSlots());
        std::fflush(stdout);
    }
    PrintCounts("after", count);
}

TEST_F(LoadFreeCycles, FiftyCyclesLoseNoTlsSlotNoHandleAndNoMemory)
{
    ExpectNothingLost(RunCycles(plugin, 50, -1, 300000), 50, 1024);
}

// With four slots free a cycle that took one for good would end the process in a few cycles.
TEST_F(LoadFreeCycles, WithFourFreeSlotsLeftTwentyCyclesEndWell)
{
    const CycleFigures f = RunCycles(plugin, 20, 4, 120000);
    ExpectNothingLost(f, 20, 1024);
    EXPECT_EQ(4, f.slotsAfter);
}

// The same cycles with the tools' probe plug-in, a C++ library built with the same
// toolchain and link options that links none of the product: what the toolchain's
// statically linked runtime loses per load, apart from the product. Run by hand; the
// tools' probe is not a plug-in that hosts keep loading.
TEST_F(LoadFreeCycles, DISABLED_TheToolsProbePlugInLosesNothingInTheSameCycles)
{
    ExpectNothingLost(RunCycles(ToolPath("hostprobe.dll"), 50, -1, 120000), 50, 1024);
}

// A C library with no C++ runtime in the same cycles: the cycles and the process's own
// loader lose nothing, so what a plug-in loses is its own.
TEST_F(LoadFreeCycles, ACLibraryWithoutRuntimeLosesNothingInTheSameCycles)
{
    std::string path(ToolPath("..\\tests\\loadcontrol.dll"));
    ExpectNothingLost(RunCycles(path, 50, -1, 120000), 50, 1024);
}

// Run by hand (it takes several minutes): --gtest_also_run_disabled_tests.
TEST_F(LoadFreeCycles, DISABLED_TwoThousandCyclesLoseNoTlsSlotNoHandleAndNoMemory)
{
    ExpectNothingLost(RunCycles(plugin, 2000, -1, 3600000), 2000, 1024);
}
