// Measures of rendered sample runs that the playing tests check: the peak and the
// frequency between two sample indices (indices past the run are ignored).
#pragma once
#include <cstddef>
#include <vector>

// The largest magnitude of s[from..to).
double Peak(const std::vector<float>& s, size_t from, size_t to);
// Cycles per second at 44,100 Hz, from the rising zero crossings in s[from..to); 0 with
// fewer than two crossings.
double Frequency(const std::vector<float>& s, size_t from, size_t to);
