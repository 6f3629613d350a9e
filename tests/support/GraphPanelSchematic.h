// A front panel that one host parameter keeps busy, written with the project's writers.
//
// The host parameter "Pw" (times 64, as an int) is the start of sections over the
// stream graph's 64-point sine period (Graph2, never given a unit):
// - the direct section (16 points), drawn by the direct DrawGraph;
// - the chain's section (32 points) feeds a chain of workers: GraphFFT -> GraphNorm ->
//   GraphSection (start 0, 8 points) -> GraphNorm -> GraphFFT -> GraphNorm, whose end the
//   chain's DrawGraph draws; two more GraphNorms read the chain's section and fire nowhere
//   (seven workers in all);
// - a long section (kLongSectionPoints) -> GraphNorm -> GraphSection (start 0, 16 points),
//   drawn by the long chain's DrawGraph.
// The parameter's float as text ("ConvFloatToString") is shown by a DrawText and is the text
// of a DrawEdit. The parts say which of these the panel holds; the sections and workers of
// a graph that is not drawn are left out too, and a long section may also stand behind a
// worker. The panel may also be a custom dialog's, which the host parameter "Open" opens
// (through a float-to-trigger converter). Without a panel of the view's, the editor shows
// the schematic, and without any panel, the parameter's float also goes to a small float
// box of the level.
#pragma once
#include <windows.h>
#include "tests/support/SchematicArchive.h"

constexpr int kLongSectionPoints = 1 << 21;
constexpr int kPanelGridSize = 10;        // pixels per grid unit
constexpr int kPanelWidth = 60;           // grid units
constexpr int kPanelHeight = 46;
constexpr int kDirectSectionPoints = 16;
constexpr int kChainFirstPoints = 32;
constexpr int kChainSectionStart = 0;     // the section inside the worker chain
constexpr int kChainSectionPoints = 8;
constexpr int kLongTailPoints = 16;       // the section after the long one's normalisation
constexpr unsigned kPanelBackground = 0xFF202428;

struct PanelArea {
    float x, y, w, h;
};
// The areas of the three graphs (grid units). A redraw asks for a graph's area alone, so
// only the points from 0 to 1 are drawn again on request: those of the normalisations, and
// those of the direct section for starts from 0 to 16.
constexpr PanelArea kDirectGraphArea = {2.0f, 4.0f, 56.0f, 14.0f};
constexpr PanelArea kChainGraphArea = {2.0f, 22.0f, 27.0f, 14.0f};
constexpr PanelArea kLongGraphArea = {31.0f, 22.0f, 27.0f, 14.0f};
constexpr unsigned kDirectGraphPen = 0xFFFF3030;
constexpr unsigned kChainGraphPen = 0xFF30FF30;
constexpr unsigned kLongGraphPen = 0xFF40A0FF;

struct GraphPanelParts {
    bool panel = true;        // a VSTView heads the panel; false: the editor shows the schematic
    bool inDialog = false;    // with a panel: a CustomDlg heads it instead
    bool directGraph = true;
    bool chainGraph = true;
    bool longGraph = true;
    bool text = true;
    bool edit = true;
    // A section of the direct section's kind -> GraphNorm -> a long section (start 0) ->
    // GraphNorm: the long section filled by a worker's event.
    bool longBehindWorker = false;
};

struct GraphPanel {
    ArchiveBytes archive;
    // Instance ids in the root level (0 where the part is left out); `view` is the panel's
    // head, the VSTView or the CustomDlg.
    BYTE view = 0, directSection = 0, chainSection = 0, chainEnd = 0, longEnd = 0, longSection = 0, text = 0, floatBox = 0;
    BYTE longBehindWorker = 0;
};

constexpr int kOpenDialogParameter = 1;

GraphPanel BuildGraphPanel(const GraphPanelParts& parts = GraphPanelParts());
// The parameter value whose sections start at `start` (0 to 63).
float GraphPanelParameter(int start);
