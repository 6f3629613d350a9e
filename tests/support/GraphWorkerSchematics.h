// Schematics whose host parameters start graph workers, written with the project's writers.
//
// The chain: the host parameter "Start" (times 100, as an int) sets the start of a graph
// section over an empty graph of 4096 points; the section (1024 points) feeds a spectrum, a
// normalisation, a spectrum and a normalisation in a row, so that each new start value
// starts four workers, each fired from the output of the one before.
//
// The fan: the host parameter "Size" (times 1000, then times one in many stages, as an int)
// sizes an empty graph that four
// normalisations read; one normalisation's output (which one depends on the snapshot)
// latches the host parameter "Index" (times 10) into a float latch whose int selects a State
// snapshot. Each snapshot holds every link of the root level, in an order of its own, so that
// each switch deletes and rebuilds every link that the workers pull through.
#pragma once
#include <string>
#include <vector>
#include "tests/support/SchematicArchive.h"
#include "tests/support/SnapshotSchematic.h"

// Chain: the parameter value whose start is `start` (0 to 99).
float ChainStartParameter(int start);

struct FanSchematic {
    ArchiveBytes archive;
    std::vector<LinkText> links[4]; // the root links each snapshot leaves
};
constexpr int kFanSnapshots = 4;
constexpr int kFanNorms = 4;
constexpr int kFanStages = 20; // times-one stages on the size's way
constexpr int kFanSizeParameter = 0;
constexpr int kFanIndexParameter = 1;
// The parameter values for a size of 1 to 999 points and for snapshot k.
float FanSizeParameter(int size);
float FanIndexParameter(int k);

// Copies: the host parameter "Size" (times 1000, as an int) sizes `copies` empty graphs,
// each read by a normalisation whose output fires a second normalisation. With inModules,
// each copy stands in a module of its own, its graph sized through an int port. In each
// level the components stand in the order: graph, first normalisation, second one.
constexpr int kCopiesSizeParameter = 0;

// withEditor: the archive's header asks for the editor.
ArchiveBytes BuildChainSchematic(bool withEditor = false);
FanSchematic BuildFanSchematic(bool withEditor = true);
ArchiveBytes BuildCopiesSchematic(int copies, bool inModules);
