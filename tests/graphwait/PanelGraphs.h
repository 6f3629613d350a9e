// What the graph panel's three DrawGraphs show for a start: the graphs worked out here from
// the graph components' rules (a section, a magnitude spectrum scaled to its largest bin,
// a normalisation to 0 to 1) over the stream graph's 64-point sine period, and a check of
// the editor window's pixels along each curve.
#pragma once
#include <windows.h>
#include <string>
#include <vector>
#include "tests/support/GraphPanelSchematic.h"

using Points = std::vector<double>;

Points SineGraph();
Points SectionOf(const Points& in, int start, int length);
Points SpectrumOf(const Points& in);
Points NormOf(const Points& in);

// The graphs of the direct section, of the worker chain's end and of the long chain's end
// for the start.
Points DirectGraph(int start);
Points ChainGraph(int start);
Points LongGraph(int start);

// The points of the graph (drawn in the area with the pen colour at the panel's grid size)
// near which the window shows no pixel of the pen's colour: "k (x, y)" each; empty when the
// window shows the whole curve.
std::vector<std::string> PointsNotShown(HWND window, const PanelArea& area, unsigned pen, const Points& graph);
