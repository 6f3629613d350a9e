/*
 * Turns a block of samples into a magnitude spectrum whose largest value is 1. MagnitudeSpectrum
 * widens the samples to double, gives them zero imaginary parts and passes them to fft_1d, which
 * interleaves both parts in a work array, reorders it and runs the butterflies in place. The
 * length must be a power of two; otherwise fft_1d prints a message and returns -1, and the samples
 * stay as they were.
 */
#include "components/io/Spectrum.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>
#include <utility>
#include <vector>

namespace {

// The angle step of a butterfly stage is this over its span, as the transform has always had it.
constexpr double kTwoPi = 6.28318530717959;

int Fail(const char* message)
{
    std::fputs(message, stdout);
    std::fflush(stdout);
    return -1;
}

bool IsPowerOfTwo(int n)
{
    // The logarithm is rounded to the nearest whole power and checked by raising 2 to it again:
    // 1000 gives 10, and 1024 is not 1000, so it is refused. A length of 1 passes with power 0.
    // The caller must have ruled out lengths below 1.
    const int k = int(std::log(double(n)) / std::log(2.0) + 0.5);
    return int(std::pow(2.0, k) + 0.5) == n;
}

// Puts the complex points (two entries each) in bit-reversed order of their index.
void BitReverse(double* data, int entries)
{
    const int points = entries / 2;
    int j = 0;
    for (int i = 0; i < entries; i += 2) {
        // Swapping only when j is ahead exchanges each pair once instead of undoing it later.
        if (j > i) {
            std::swap(data[j], data[i]);
            std::swap(data[j + 1], data[i + 1]);
        }
        // This adds one to j from the top bit down, carrying towards the lower bits. For 8 points
        // j runs 0, 8, 4 while i runs 0, 2, 4, so point 1 changes places with point 4 and point 2
        // stays.
        int m = points;
        while (m >= 2 && j >= m) {
            j -= m;
            m >>= 1;
        }
        j += m;
    }
}

// Danielson-Lanczos butterflies of growing span over the reordered points, with the sign +1.
// The twiddle factor w advances by w += w * (-2 sin^2(theta/2) + i sin(theta)) from 1.
void Butterflies(double* data, int entries)
{
    for (int mmax = 2; entries > mmax; mmax *= 2) {
        const int step = 2 * mmax;
        // The first stage has an angle of pi and uses only w = 1; the second has pi/2 and uses 1
        // and then i.
        const double theta = kTwoPi / mmax;
        const double half = std::sin(0.5 * theta);
        const double wpr = -2.0 * half * half;
        const double wpi = std::sin(theta);
        double wr = 1.0;
        double wi = 0.0;
        for (int m = 0; m < mmax; m += 2) {
            for (int i = m; i < entries; i += step) {
                const int j = i + mmax;
                const double tr = wr * data[j] - wi * data[j + 1];
                const double ti = wr * data[j + 1] + wi * data[j];
                data[j] = data[i] - tr;
                data[j + 1] = data[i + 1] - ti;
                data[i] += tr;
                data[i + 1] += ti;
            }
            // The old real part is kept because the imaginary update below still needs it.
            const double w = wr;
            wr = wr * wpr - wi * wpi + wr;
            wi = wi * wpr + w * wpi + wi;
        }
    }
}

}  // namespace

int fft_1d(int n, const double* re, const double* im, double* outRe, double* outIm)
{
    if (!re || !im || !outRe || !outIm)
        return Fail("bunk arrays to fft_1d\n");
    if (n <= 0)
        return Fail("nonpositive length in fft_1d\n");
    if (!IsPowerOfTwo(n))
        return Fail("bunk length in fft_1d\n");
    const bool fits = size_t(n) <= SIZE_MAX / (2 * sizeof(double));
    double* work = fits ? new (std::nothrow) double[size_t(n) * 2] : nullptr;
    if (!work)
        return Fail("cant new in fft_1d\n");
    // All input is copied before any output is written, so the output arrays may be the input
    // arrays.
    for (int i = 0; i < n; ++i) {
        work[2 * i] = re[i];
        work[2 * i + 1] = im[i];
    }
    BitReverse(work, 2 * n);
    Butterflies(work, 2 * n);
    // Dividing by n makes a constant input of 1 come out as 1 in point 0, whatever the length.
    const double scale = 1.0 / n;
    for (int i = 0; i < n; ++i) {
        outRe[i] = work[2 * i] * scale;
        outIm[i] = work[2 * i + 1] * scale;
    }
    delete[] work;
    return 0;
}

void MagnitudeSpectrum(int n, float* points)
{
    if (n <= 0 || !points)
        return;
    const size_t count = size_t(n);
    std::vector<double> re(points, points + n);
    std::vector<double> im(count, 0.0);
    std::vector<double> outRe(count);
    std::vector<double> outIm(count);
    if (fft_1d(n, re.data(), im.data(), outRe.data(), outIm.data()) != 0)
        return;
    std::vector<float> magnitude(count);
    // The small floor keeps an all-zero block from dividing by zero; it then stays all zero.
    float largest = 1e-6f;
    for (int i = 0; i < n; ++i) {
        magnitude[i] = float(std::sqrt(outRe[i] * outRe[i] + outIm[i] * outIm[i]));
        if (magnitude[i] > largest)
            largest = magnitude[i];
    }
    const float scale = 1.0f / largest;
    for (int i = 0; i < n; ++i)
        points[i] = magnitude[i] * scale;
}
