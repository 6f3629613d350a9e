/*
 * Computes expected curves on the CPU and looks for them in a window's pixels. The three graph
 * functions chain the same small steps, each returning a new vector, so the order of the calls
 * decides the result. PointsNotShown then maps such a curve to window coordinates and collects the
 * points it cannot find.
 */
#include "tests/graphwait/PanelGraphs.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include "tests/support/HostWindows.h"

namespace {
constexpr int kMostSpectrumPoints = 4096;
constexpr int kNear = 3;           // pixels around a point that may show the pen
constexpr int kColourTolerance = 60;
}  // namespace

Points SineGraph()
{
    Points sine(64);
    for (int i = 0; i < 64; ++i)
        sine[size_t(i)] = std::sin(2.0 * M_PI * i / 64.0);
    return sine;
}

// Positions outside the input stay 0: start 60 and length 8 over 64 points copy four values, then
// leave four zeros. A negative start + i turns into a huge size_t and fails the same test.
Points SectionOf(const Points& in, int start, int length)
{
    Points out(size_t(length), 0.0);
    for (int i = 0; i < length; ++i)
        if (size_t(start + i) < in.size())
            out[size_t(i)] = in[size_t(start + i)];
    return out;
}

Points SpectrumOf(const Points& in)
{
    int n = 1;
    // Ends at the largest power of two within both the input size and the cap: 100 points give 64,
    // and the rest are ignored.
    while (n * 2 <= int(in.size()) && n * 2 <= kMostSpectrumPoints)
        n *= 2;
    Points magnitudes(static_cast<size_t>(n));
    // The floor keeps the division below defined when every bin is 0.
    double largest = 1e-6;
    for (int k = 0; k < n; ++k) {
        std::complex<double> sum = 0.0;
        // The product starts from a double, so j * k is never formed as an int.
        for (int j = 0; j < n; ++j)
            sum += in[size_t(j)] * std::polar(1.0, 2.0 * M_PI * j * k / n);
        magnitudes[size_t(k)] = std::abs(sum) / n;
        largest = std::max(largest, magnitudes[size_t(k)]);
    }
    for (double& m : magnitudes)
        m /= largest;
    return magnitudes;
}

Points NormOf(const Points& in)
{
    // The starting bounds work only for values within -10000 to 10000.
    double top = -10000.0, bottom = 10000.0;
    for (double v : in) {
        top = std::max(top, v);
        bottom = std::min(bottom, v);
    }
    Points out(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = (in[i] - bottom) / (top - bottom);
    return out;
}

Points DirectGraph(int start) { return SectionOf(SineGraph(), start, kDirectSectionPoints); }

Points ChainGraph(int start)
{
    const Points first = NormOf(SpectrumOf(SectionOf(SineGraph(), start, kChainFirstPoints)));
    return NormOf(SpectrumOf(NormOf(SectionOf(first, kChainSectionStart, kChainSectionPoints))));
}

Points LongGraph(int start)
{
    // Normalising before the cut takes the minimum and maximum from the whole long section, not
    // just from the points kept.
    return SectionOf(NormOf(SectionOf(SineGraph(), start, kLongSectionPoints)), 0, kLongTailPoints);
}

std::vector<std::string> PointsNotShown(HWND window, const PanelArea& area, unsigned pen, const Points& graph)
{
    const double s = kPanelGridSize;
    const double left = area.x * s, width = area.w * s, height = area.h * s, bottom = (area.y + area.h) * s;
    const double dx = width / double(graph.size());
    std::vector<std::string> missing;
    for (size_t k = 0; k < graph.size(); ++k) {
        // Point 0 sits one step in from the left edge and the last on the right edge: 64 points
        // over 128 pixels give x offsets 2 to 128.
        const int x = int(std::lround(left + double(k + 1) * dx));
        // Window y grows downwards, so 0 lies on the area's bottom and 1 on its top.
        const int y = int(std::lround(bottom - graph[k] * height));
        bool shown = false;
        for (int dy = -kNear; dy <= kNear && !shown; ++dy)
            for (int ddx = -kNear; ddx <= kNear && !shown; ++ddx)
                shown = RgbNear(WindowPixel(window, x + ddx, y + dy), pen, kColourTolerance);
        if (!shown)
            missing.push_back(std::to_string(k) + " (" + std::to_string(x) + ", " + std::to_string(y) + ")");
    }
    return missing;
}
