/*
 * Scans a run of samples for its largest magnitude or for its rising zero crossings.
 */
#include "tests/support/SignalMeasures.h"

#include <cmath>

double Peak(const std::vector<float>& s, size_t from, size_t to)
{
    double peak = 0.0;
    for (size_t i = from; i < to && i < s.size(); ++i)
        peak = std::fmax(peak, std::fabs(double(s[i])));
    return peak;
}

double Frequency(const std::vector<float>& s, size_t from, size_t to)
{
    int edges = 0;
    size_t first = 0, last = 0;
    for (size_t i = from + 1; i < to && i < s.size(); ++i)
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            if (edges == 0)
                first = i;
            last = i;
            ++edges;
        }
    // n crossings span n - 1 periods: 11 crossings from index 100 to index 1100 give 44100 * 10 /
    // 1000 = 441.
    return edges > 1 ? 44100.0 * (edges - 1) / double(last - first) : 0.0;
}
