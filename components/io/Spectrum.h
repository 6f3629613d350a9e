// The radix-2 transform and the normalised magnitude spectrum that the spectrum component
// computes on its worker thread.
#pragma once

// The transform of n complex points, held in four separate arrays, scaled by 1/n into the
// output arrays. Bad arguments (a missing array, n not a positive power of two) and a
// failed allocation write their message to standard output and give -1 with the outputs
// untouched; otherwise 0.
int fft_1d(int n, const double* re, const double* im, double* outRe, double* outIm);

// Replaces n points in place by their magnitude spectrum divided by its largest bin (but at
// least 1e-6), so the largest bin is 1.0. Both halves stay: bins k and n - k are equal for
// real points. n must be a power of two; otherwise the points stay as they are.
void MagnitudeSpectrum(int n, float* points);
