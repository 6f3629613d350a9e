// The radix-2 transform against a direct sum, its argument messages on standard output,
// and the normalised magnitude spectrum of known signals.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>
#include "components/io/Spectrum.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

// X[k] = 1/n * sum of x[j] e^(+2 pi i j k / n).
std::vector<std::complex<double>> DirectTransform(const std::vector<std::complex<double>>& x)
{
    const size_t n = x.size();
    std::vector<std::complex<double>> out(n);
    for (size_t k = 0; k < n; ++k) {
        std::complex<double> sum = 0.0;
        // The product j * k is reduced modulo n before it becomes an angle, so the angle stays
        // below one turn and large indexes lose no precision. With n = 512 and j = k = 511 the
        // product 261121 leaves 1, an angle of 2 pi / 512.
        for (size_t j = 0; j < n; ++j)
            sum += x[j] * std::polar(1.0, kTwoPi * double(j * k % n) / double(n));
        out[k] = sum / double(n);
    }
    return out;
}

std::vector<float> Sine(int n, int periods)
{
    std::vector<float> points;
    for (int i = 0; i < n; ++i)
        points.push_back(float(std::sin(kTwoPi * periods * i / n)));
    return points;
}

} // namespace

TEST(Fft1d, MatchesTheDirectSumWithThePositiveSignScaledByOneOverN)
{
    // Lengths 1 and 2 give the same sums for both signs of the exponent. From 4 on, a wrong sign
    // would exchange bin k with bin n - k, which the unsymmetric input below makes visible.
    for (int n : {1, 2, 4, 8, 16, 64, 512}) {
        std::vector<std::complex<double>> x;
        std::vector<double> re, im;
        for (int j = 0; j < n; ++j) {
            x.emplace_back(std::cos(0.7 * j) + 0.25 * (j % 3), std::sin(1.3 * j) - 0.5 * (j % 2));
            re.push_back(x.back().real());
            im.push_back(x.back().imag());
        }
        std::vector<double> outRe(re.size()), outIm(re.size());
        ASSERT_EQ(0, fft_1d(n, re.data(), im.data(), outRe.data(), outIm.data())) << n;
        const std::vector<std::complex<double>> expected = DirectTransform(x);
        for (int k = 0; k < n; ++k) {
            EXPECT_NEAR(expected[size_t(k)].real(), outRe[size_t(k)], 1e-9) << n << " bin " << k;
            EXPECT_NEAR(expected[size_t(k)].imag(), outIm[size_t(k)], 1e-9) << n << " bin " << k;
        }
    }
}

TEST(Fft1d, BadArgumentsWriteTheirMessageAndLeaveTheOutputs)
{
    // Rows without arrays replace just re by null, so one missing array is enough for the message.
    // The row with length 0 and no arrays is wrong in both ways and pins the order: arrays are
    // checked before the length.
    double re[8] = {1, 2, 3, 4, 5, 6, 7, 8}, im[8] = {};
    const struct {
        int n;
        bool arrays;
        const char* message;
    } rows[] = {
        {4, false, "bunk arrays to fft_1d\n"},          {0, true, "nonpositive length in fft_1d\n"},
        {-8, true, "nonpositive length in fft_1d\n"},    {6, true, "bunk length in fft_1d\n"},
        {3, true, "bunk length in fft_1d\n"},            {0, false, "bunk arrays to fft_1d\n"},
    };
    for (const auto& row : rows) {
        double outRe[8], outIm[8];
        for (int i = 0; i < 8; ++i)
            outRe[i] = outIm[i] = 99.0;
        testing::internal::CaptureStdout();
        const int result = fft_1d(row.n, row.arrays ? re : nullptr, im, outRe, outIm);
        // Reading the captured text also ends the capture, which has to happen before the next row
        // starts a new one.
        EXPECT_EQ(row.message, testing::internal::GetCapturedStdout()) << row.n;
        EXPECT_EQ(-1, result);
        EXPECT_EQ(99.0, outRe[0]);
        EXPECT_EQ(99.0, outIm[7]);
    }
}

TEST(MagnitudeSpectrum, ASineOfEightPeriodsHasBins8And248AtOne)
{
    // A real sine splits equally between bin 8 and its mirror 256 - 8 = 248. Division by the
    // largest bin lifts both halves to 1. The result overwrites the samples in the same array.
    std::vector<float> points = Sine(256, 8);
    MagnitudeSpectrum(256, points.data());
    for (int k = 0; k < 256; ++k) {
        if (k == 8 || k == 248)
            EXPECT_NEAR(1.0f, points[size_t(k)], 1e-6) << k;
        else
            EXPECT_NEAR(0.0f, points[size_t(k)], 1e-5) << k;
    }
}

TEST(MagnitudeSpectrum, KnownSignals)
{
    // A constant has only its mean; silence stays silent (the largest bin is at least 1e-6);
    // a lone impulse spreads evenly over every bin.
    const struct {
        const char* name;
        std::vector<float> points;
        std::vector<float> spectrum;
    } rows[] = {
        {"constant", std::vector<float>(16, 0.3f), [] { std::vector<float> s(16, 0.0f); s[0] = 1.0f; return s; }()},
        {"silence", std::vector<float>(8, 0.0f), std::vector<float>(8, 0.0f)},
        {"impulse", [] { std::vector<float> p(8, 0.0f); p[0] = 2.0f; return p; }(), std::vector<float>(8, 1.0f)},
        {"one point", {-4.0f}, {1.0f}},
    };
    // After division by the largest bin the level of the signal is gone: the impulse of 2 gives 2
    // / 8 = 0.25 in all eight bins, and each becomes 1; the single point -4 has magnitude 4 and
    // also becomes 1.
    for (const auto& row : rows) {
        std::vector<float> points = row.points;
        MagnitudeSpectrum(int(points.size()), points.data());
        ASSERT_EQ(row.spectrum.size(), points.size());
        for (size_t k = 0; k < points.size(); ++k)
            EXPECT_NEAR(row.spectrum[k], points[k], 1e-6) << row.name << " bin " << k;
    }
}
