// Decimal texts of any length read with the right magnitude: the same number written with
// up to a million zeros before, after or inside its digits reads as the nearest double, as
// zero below the range and as infinity above it, around the edges of the range too.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>
#include "platform/NumberText.h"

namespace {

// Decimal digits of whole numbers, for the exact texts of halfway points.
std::string TimesSmall(const std::string& digits, unsigned factor)
{
    std::string product(digits.size(), '0');
    unsigned carry = 0;
    for (size_t i = digits.size(); i-- > 0;) {
        const unsigned d = unsigned(digits[i] - '0') * factor + carry;
        product[i] = char('0' + d % 10);
        carry = d / 10;
    }
    while (carry) {
        product.insert(product.begin(), char('0' + carry % 10));
        carry /= 10;
    }
    return product;
}

std::string Power(unsigned base, int exponent)
{
    std::string digits = "1";
    for (int i = 0; i < exponent; ++i)
        digits = TimesSmall(digits, base);
    return digits;
}

// a - b for a >= b.
std::string Minus(std::string a, const std::string& b)
{
    int borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        const size_t ai = a.size() - 1 - i;
        int d = (a[ai] - '0') - borrow - (i < b.size() ? b[b.size() - 1 - i] - '0' : 0);
        borrow = d < 0;
        a[ai] = char('0' + (d + 10) % 10);
    }
    const size_t first = a.find_first_not_of('0');
    return first == std::string::npos ? "0" : a.substr(first);
}

const double kInf = std::numeric_limits<double>::infinity();
const double kTiny = std::numeric_limits<double>::denorm_min();

// The number digits × 10^exponent; what it reads as, and what it reads as when a 1 follows
// its last digit far behind (a number just above it).
struct Number {
    const char* name;
    std::string digits;
    int exponent;
    double value;
    double above;
};

std::vector<Number> Numbers()
{
    const std::string overflowHalfway = Minus(Power(2, 1024), Power(2, 970)); // DBL_MAX and 2^1024
    const std::string underflowHalfway = Power(5, 1075);                       // 2^-1075: 0 and the least
    return {
        {"0.1", "1", -1, 0.1, 0.1},
        {"12345.6789", "123456789", -4, 12345.6789, 12345.6789},
        {"1 + 2^-53, halfway above 1", "100000000000000011102230246251565404236316680908203125", -53, 1.0,
         std::nextafter(1.0, 2.0)},
        {"just below 1 + 2^-53", "100000000000000011102230246251565404236316680908203124", -53, 1.0, 1.0},
        {"the greatest double", "17976931348623157", 292, DBL_MAX, DBL_MAX},
        {"halfway from the greatest double to 2^1024", overflowHalfway, 0, kInf, kInf},
        {"just below halfway to 2^1024", Minus(overflowHalfway, "1"), 0, DBL_MAX, DBL_MAX},
        {"the least normal double", "22250738585072014", -324, DBL_MIN, DBL_MIN},
        {"the least double", "49406564584124654", -340, kTiny, kTiny},
        {"halfway from 0 to the least double", underflowHalfway, -1075, 0.0, kTiny},
        {"just below halfway to the least double", Minus(underflowHalfway, "1"), -1075, 0.0, 0.0},
        {"1e400", "1", 400, kInf, kInf},
        {"1e-400", "1", -400, 0.0, 0.0},
        {"1e49500", "1", 49500, kInf, kInf},
        {"1e-49501", "1", -49501, 0.0, 0.0},
    };
}

// The ways of writing a number with n zeros that change nothing, or, the last one, with a
// 1 behind its digits and n + 30 zeros, far enough to move only a halfway point.
struct Writing {
    const char* name;
    std::string (*write)(const Number& x, int n);
    bool above;
};

std::string Zeros(int n) { return std::string(size_t(n), '0'); }
std::string Exponent(long long e) { return "e" + std::to_string(e); }

const Writing kWritings[] = {
    {"0.<zeros><digits>e..",
     [](const Number& x, int n) {
         return "0." + Zeros(n) + x.digits + Exponent(n + (long long)x.digits.size() + x.exponent);
     },
     false},
    {"<digits><zeros>e..", [](const Number& x, int n) { return x.digits + Zeros(n) + Exponent(x.exponent - (long long)n); },
     false},
    {"<zeros><digits>e..", [](const Number& x, int n) { return Zeros(n) + x.digits + Exponent(x.exponent); }, false},
    {"d.<digits><zeros>e..",
     [](const Number& x, int n) {
         return x.digits.substr(0, 1) + "." + x.digits.substr(1) + Zeros(n) +
                Exponent(x.exponent + (long long)x.digits.size() - 1);
     },
     false},
    {"<digits><zeros>1e..",
     [](const Number& x, int n) {
         return x.digits + Zeros(n + 30) + "1" + Exponent(x.exponent - (long long)n - 31);
     },
     true},
};

const int kZeroCounts[] = {0, 1, 2000, 5000, 99999, 100000, 100001, 150000, 1000000};

// The value and its sign: -0.0 is not 0.0 here.
void ExpectSame(double expected, double got)
{
    EXPECT_EQ(expected, got);
    EXPECT_EQ(std::signbit(expected), std::signbit(got)) << "the sign of " << got;
}

TEST(LongDecimalTexts, ReadAsTheNearestDoubleZeroOrInfinityAroundTheRangesEdges)
{
    for (const Number& x : Numbers())
        for (const Writing& w : kWritings)
            for (int n : kZeroCounts) {
                SCOPED_TRACE(std::string(x.name) + " written " + w.name + " with " + std::to_string(n) + " zeros");
                const std::string text = w.write(x, n);
                const double expected = w.above ? x.above : x.value;
                ExpectSame(expected, TextToDouble(text.c_str()));
                ExpectSame(-expected, TextToDouble(("-" + text).c_str()));
                ExpectSame(expected, TextToDouble((" \t+" + text + "x").c_str()));
            }
}

// The two texts of the kind that read with the wrong magnitude once the digits passed a
// hundred thousand.
TEST(LongDecimalTexts, ManyZerosThenAnExponentOfTheOtherSign)
{
    EXPECT_EQ(0.0, TextToDouble(("0." + Zeros(150000) + "1e100500").c_str())) << "1e-49501";
    EXPECT_EQ(kInf, TextToDouble(("1" + Zeros(150000) + "e-100500").c_str())) << "1e49500";
}

// Exponents past the int range, alone and with long digits, and long exponents.
TEST(LongDecimalTexts, ExponentsOfAnySize)
{
    struct Case {
        std::string text;
        double value;
    };
    const std::string zeros = Zeros(150000);
    const Case cases[] = {
        {"1e2147483647", kInf},
        {"1e2147483648", kInf},
        {"1e99999999999999999999", kInf},
        {"1e-2147483648", 0.0},
        {"1e-2147483649", 0.0},
        {"1e-99999999999999999999", 0.0},
        {"0." + zeros + "1e2147483647", kInf},
        {"0." + zeros + "1e-2147483648", 0.0},
        {"1" + zeros + "e-2147483648", 0.0},
        {"1" + zeros + "e2147483647", kInf},
        {"1" + zeros + "e-99999999999999999999", 0.0},
        {"0e99999999999999999999", 0.0},
        {"0." + zeros + "e99999999", 0.0},
        {zeros + "e2147483647", 0.0},
        {"1e" + zeros + "5", 1e5},
        {"1e-" + zeros + "5", 1e-5},
        {"25e-" + zeros + "1", 2.5},
        {"0." + std::string(150000, '9'), 1.0},
        {std::string(150000, '9'), kInf},
        {"0." + zeros + std::string(150000, '9') + "e150000", 1.0},
        {"1." + zeros + "5e" + zeros, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size() > 40 ? c.text.substr(0, 20) + "... (" + std::to_string(c.text.size()) + ")" : c.text);
        ExpectSame(c.value, TextToDouble(c.text.c_str()));
    }
}

// Whole numbers of any length: zeros in front change nothing; beyond the int range the
// reading holds at INT_MIN or INT_MAX.
TEST(LongDecimalTexts, WholeNumbersOfAnyLength)
{
    for (int n : kZeroCounts) {
        SCOPED_TRACE(n);
        EXPECT_EQ(42, TextToInt((Zeros(n) + "42").c_str()));
        EXPECT_EQ(INT_MIN, TextToInt(("-" + Zeros(n) + "2147483648").c_str()));
        EXPECT_EQ(INT_MAX, TextToInt((" " + Zeros(n) + "2147483647x").c_str()));
        EXPECT_EQ(INT_MAX, TextToInt(("1" + Zeros(n + 10)).c_str()));
        EXPECT_EQ(INT_MIN, TextToInt(("-9" + Zeros(n + 10) + ".5").c_str()));
    }
}

}  // namespace
