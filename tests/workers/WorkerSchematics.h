// Schematics whose spectrum and normalisation workers a host parameter starts, written with
// the project's writers, and what the tests around them share: a CPU load of busy threads,
// a copy of the built plug-in with a schematic packed in, and a poisoning free for what a
// loaded copy frees.
#pragma once
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>
#include "tests/support/BusyLoops.h"
#include "tests/support/PoisonedFree.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/SnapshotSchematic.h"

class CInst;
class SchematicBuilder;

// The chain: host parameter "Pw" -> x 40 -> FloatToInt -> the start of a GraphSection (length
// 32 from a box) over a Graph2, then GraphFFT -> GraphNorm -> GraphFFT -> GraphNorm -> a tail
// GraphSection. Each new start fills the section, which fires, and four workers run one after
// the other, each fired from the previous one's output.
struct WorkerChain {
    ArchiveBytes archive;
    // Instance ids in the root level.
    BYTE graph2 = 0, section = 0, fft1 = 0, norm1 = 0, fft2 = 0, norm2 = 0, tail = 0;
};
// The order of the graph components in the level: along the chain, against it, or mixed.
enum class ChainOrder { Along, Against, Mixed };
WorkerChain BuildWorkerChain(ChainOrder order = ChainOrder::Along);
// The host parameter's value that gives the section the start 1 + (i mod 30): consecutive
// values of i give different starts, so that each one fills and fires.
float ChainParameter(int i);

// The switch storm's schematic: "Pw" -> x 1000 -> eight stages of x 1 -> FloatToInt -> GraphStart
// (the size) -> four
// GraphNorms. The first Norm's output triggers a TSwitchFloat that latches host parameter
// "Index"; its output, x 10 -> FloatToInt, is the State's index. Every snapshot keeps all of
// that and links one Norm (snapshot k: Norm k mod 4) into a spare GraphSection.
constexpr int kStormSnapshots = 6;
struct SwitchingChain {
    ArchiveBytes archive;
    std::vector<LinkText> links[kStormSnapshots];
};
SwitchingChain BuildSwitchingChain();
// Parameter "Index" for snapshot k; parameter "Pw" giving the size 100 + 10 (i mod 80).
float IndexParameter(int k);
float SizeParameter(int i);

// The component with that instance id in the root level of the synth, or null.
class CSynth;
CInst* RootInst(CSynth* synth, BYTE id);

// Busy threads for as long as it lives, at least one per processor: a machine kept busy
// beside the host.
class CpuLoad : public BusyLoops {
public:
    explicit CpuLoad(int threads = 12)
        : BusyLoops(std::max(threads, int(std::thread::hardware_concurrency()))) {}
};

// Writes a copy of the built plug-in (without its debugging sections) with the archive packed
// in as its schematic; an empty text, or what went wrong.
std::string WritePackedPlugin(const std::string& path, const ArchiveBytes& archive);

// Counts the threads the loaded module starts through CreateThread.
bool CountThreadsOf(HMODULE module);
long ThreadsStarted();
