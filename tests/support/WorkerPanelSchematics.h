// A schematic whose host parameter "Pw" starts a chain of graph components that ends on the
// front panel, written with the project's writers, for the host-like runs that time blocks
// while the parameter storms, the editor paints and workers run.
//
// "Pw" (times 40, as an int) is the start of section A (4096 points) over a stream graph's
// 64-point sine. With workers: A -> FFT -> Norm -> section B (256 points) -> Norm -> FFT ->
// Norm -> the first DrawGraph, and two more Norms on A (seven worker components); the second
// DrawGraph draws the first Norm's 4096 points. Without workers: A -> B -> the first
// DrawGraph, and the second draws A. The big section (2^21 points) starts where A does, over
// the same sine; with workers a Norm follows it. The panel's DrawText shows "Pw" as text and
// its DrawEdit shows the same text.
#pragma once
#include <windows.h>
#include "tests/support/SchematicArchive.h"

struct WorkerPanelOptions {
    bool workers = true;
    bool panel = true;        // the VSTView with the two graphs; the header asks for the editor
    bool bigSection = false;
    bool textAndEdit = false; // a DrawText and a DrawEdit beside the graphs
};

constexpr int kWorkerPanelParameter = 0;
constexpr int kWorkerPanelZoom = 8;
constexpr int kWorkerPanelWidth = 75;   // grid units: 600 x 400 pixels
constexpr int kWorkerPanelHeight = 50;
constexpr int kBigSectionPoints = 1 << 21;
constexpr int kSectionAPoints = 4096;
constexpr int kSectionBPoints = 256;

struct WorkerPanel {
    ArchiveBytes archive;
    // Instance ids in the root level (0: not in this schematic).
    BYTE sectionA = 0, sectionB = 0, big = 0, firstGraph = 0, secondGraph = 0, text = 0, edit = 0;
    BYTE lastNorm = 0;   // the Norm whose graph the first DrawGraph draws (with workers)
    BYTE firstNorm = 0;  // the Norm whose graph the second DrawGraph draws (with workers)
    // The areas of the two graphs, the text and the edit control, in grid units.
    float firstArea[4] = {2, 2, 71, 20};
    float secondArea[4] = {2, 24, 71, 14};
    float textArea[4] = {2, 40, 30, 6};
    float editArea[4] = {40, 40, 30, 5};
};

WorkerPanel BuildWorkerPanel(const WorkerPanelOptions& options);
// The parameter's value that gives section A the start 1 + (i mod 39): consecutive values of
// i give different starts, so each one fills and fires.
float WorkerPanelParameter(int i);
