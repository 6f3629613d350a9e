// Hosts load and free the plug-in over and over in one long-lived process (scanners,
// projects reopened). A copy of the built plug-in with a small instrument packed in is
// loaded, played and freed 2,000 times, on the loading thread and on fresh threads; what
// the process has left of TLS and FLS slots, handles and heap memory is the same after as
// before (the heap up to a small bound), and the process ends cleanly. The cycles run in a child process, so that a load
// that aborts for want of a slot ends the child only.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <windows.h>
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/InstEditString.h"
#include "platform/vst/AEffect.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"
#include "tools/pack/Trailer.h"

namespace {

constexpr int kWarmUpRounds = 10;
constexpr int kRounds = 1000; // each round loads twice: on this thread and on a fresh one
constexpr int kReportRounds = 250;
constexpr int kBlock = 256;
// What a load may leave on the heap, on average: the threads library keeps the unloading
// thread's record (184 bytes) in a free list of its own, and two small blocks. The C++
// runtime's emergency exception pool (18,944 bytes a load) is given back.
constexpr long long kHeapBytesPerLoad = 512;
// Handles are counted by asking for the flags of every possible value up to this one.
constexpr ULONG_PTR kHandleValues = 0x10000;
// A handle or two may be open for the moment of the count in Wine's own threads on a busy
// machine; a handle lost per load would be thousands after the run.
constexpr unsigned long kHandlesInPassing = 4;

// The built plug-in without its debugging sections (tests/CMakeLists.txt), next to the test
// programs: the same code, which loads in a third of the time.
std::string PluginPath()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = self;
    return path.substr(0, path.find_last_of("\\/")) + "\\RavelboxVST2-lean.dll";
}

VstIntPtr VSTCALLBACK Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// The velocity chain and one named parameter, so that a note sounds and the host has
// parameter texts to read.
ArchiveBytes PlayableArchive()
{
    SchematicBuilder b;
    BuildVelocityChain(b);
    auto* param = b.Add<CInstEditFloatPreset>(b.Root(), TableRecord(CInstEditFloatPreset::kTypeId), 20, 30);
    auto* name = b.Add<CInstEditString>(b.Root(), ToolboxRecord("EditString"), 0, 30);
    name->m_text = "Level";
    b.Link(name, 0, param, 1);
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}

// Free indexes, counted by taking them all and giving them back.
template <typename Alloc, typename Free>
int CountFreeIndexes(Alloc alloc, Free release, DWORD none)
{
    std::vector<DWORD> taken;
    for (DWORD index = alloc(); index != none; index = alloc())
        taken.push_back(index);
    for (DWORD index : taken)
        release(index);
    return int(taken.size());
}

// Bytes in use in all of the process's heaps (the runtime's allocations included).
long long HeapBytesInUse()
{
    HANDLE heaps[256];
    const DWORD count = GetProcessHeaps(256, heaps);
    long long bytes = 0;
    for (DWORD i = 0; i < count && i < 256; ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry{};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                bytes += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return bytes;
}

struct ProcessCounts {
    int tlsSlots = 0;
    int flsSlots = 0;
    DWORD handles = 0;
    long long heapBytes = 0;
};

ProcessCounts CountNow()
{
    ProcessCounts counts;
    counts.tlsSlots = CountFreeIndexes([] { return TlsAlloc(); }, [](DWORD i) { TlsFree(i); }, TLS_OUT_OF_INDEXES);
    counts.flsSlots =
        CountFreeIndexes([] { return FlsAlloc(nullptr); }, [](DWORD i) { FlsFree(i); }, FLS_OUT_OF_INDEXES);
    // Wine's GetProcessHandleCount answers 0.
    for (ULONG_PTR value = 4; value < kHandleValues; value += 4) {
        DWORD flags;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags))
            ++counts.handles;
    }
    counts.heapBytes = HeapBytesInUse();
    return counts;
}

// The counts on the output, so that a run that ends in an abort shows where it was going.
void Report(const char* when, const ProcessCounts& counts)
{
    std::printf("%s: %d free TLS slots, %d free FLS slots, %lu handles, %lld heap bytes in use\n", when,
                counts.tlsSlots, counts.flsSlots, counts.handles, counts.heapBytes);
    std::fflush(stdout);
}

// One host session with the library: load, an instance made through "main", a note
// played, the parameter texts read, the instance closed, the library freed. The first
// thing that went wrong, or an empty text.
std::string PlayOnce(const std::string& dll)
{
    HMODULE module = LoadLibraryA(dll.c_str());
    if (!module)
        return "LoadLibrary failed: " + std::to_string(GetLastError());
    std::string fault;
    auto entry = reinterpret_cast<AEffect*(VSTCALLBACK*)(audioMasterCallback)>(GetProcAddress(module, "main"));
    AEffect* effect = entry ? entry(&Host) : nullptr;
    if (!effect) {
        fault = "no instance";
    } else {
        effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
        SendMidi(effect, 0x90, 60, 127);
        float left[kBlock] = {}, right[kBlock] = {};
        float* outputs[2] = {left, right};
        effect->processReplacing(effect, nullptr, outputs, kBlock);
        if (left[kBlock - 1] < 0.99f)
            fault = "the note did not sound: " + std::to_string(left[kBlock - 1]);
        char name[64] = {}, display[64] = {}, label[64] = {};
        effect->dispatcher(effect, effGetParamName, 0, 0, name, 0.0f);
        effect->dispatcher(effect, effGetParamDisplay, 0, 0, display, 0.0f);
        effect->dispatcher(effect, effGetParamLabel, 0, 0, label, 0.0f);
        if (fault.empty() && (effect->numParams != 1 || std::strcmp(name, "Level") != 0))
            fault = "parameter texts: " + std::to_string(effect->numParams) + " \"" + name + "\"";
        SendMidi(effect, 0x80, 60, 0);
        effect->dispatcher(effect, effMainsChanged, 0, 0, nullptr, 0.0f);
        effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    }
    if (!FreeLibrary(module) && fault.empty())
        fault = "FreeLibrary failed";
    return fault;
}

// A round: one session on this thread, one on a thread made for it, which then ends.
std::string PlayRound(const std::string& dll)
{
    std::string fault = PlayOnce(dll);
    std::string threadFault;
    std::thread fresh([&] { threadFault = PlayOnce(dll); });
    fresh.join();
    return fault.empty() ? threadFault : fault;
}

}  // namespace

// Run in a child by the test below.
TEST(PluginReload, DISABLED_TwoThousandLoadsInOneProcess)
{
    if (ReadBytes(PluginPath()).empty())
        GTEST_SKIP() << "plug-in not built at " << PluginPath();
    ScratchFolder folder;
    const std::string dll = folder.Path("Reloaded.dll");
    std::vector<uint8_t> image = ReadBytes(PluginPath());
    const ArchiveBytes archive = PlayableArchive();
    std::string error;
    ASSERT_TRUE(AppendTrailer(image, {{"schematic.qvl", std::vector<uint8_t>(archive.begin(), archive.end())}}, error))
        << error;
    ASSERT_TRUE(WriteBytes(dll, image));

    for (int round = 0; round < kWarmUpRounds; ++round)
        ASSERT_EQ("", PlayRound(dll)) << "warm-up round " << round;
    const ProcessCounts before = CountNow();
    Report("before", before);
    for (int round = 1; round <= kRounds; ++round) {
        ASSERT_EQ("", PlayRound(dll)) << "round " << round << ", free TLS slots " << CountNow().tlsSlots;
        if (round % kReportRounds == 0 && round < kRounds)
            Report(("after " + std::to_string(2 * round) + " loads").c_str(), CountNow());
    }
    const ProcessCounts after = CountNow();
    Report(("after " + std::to_string(2 * kRounds) + " loads").c_str(), after);
    EXPECT_EQ(before.tlsSlots, after.tlsSlots);
    EXPECT_EQ(before.flsSlots, after.flsSlots);
    EXPECT_LE(after.handles, before.handles + kHandlesInPassing);
    EXPECT_LT(after.heapBytes - before.heapBytes, kHeapBytesPerLoad * 2 * kRounds);
}

TEST(PluginReload, TwoThousandLoadsInOneProcessLoseNothingAndEndNoHost)
{
    const ProgramResult child = RunTestsInChild("PluginReload.DISABLED_TwoThousandLoadsInOneProcess", {}, 540000);
    ASSERT_TRUE(child.started) << child.err;
    ASSERT_FALSE(child.timedOut);
    // 3: abort() in a load that found no TLS slot left.
    EXPECT_EQ(DWORD(child.exitCode), 0u);
}
