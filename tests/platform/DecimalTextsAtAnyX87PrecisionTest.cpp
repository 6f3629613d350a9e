// Decimal texts read as the nearest double whatever precision the host left the x87 unit
// at. Every result is checked against the text's exact value in whole numbers, with no
// floating arithmetic: texts that read one unit off at 64 bits through a reader built for
// the x87, whole numbers w x 10^e (w < 2^53, e <= 22), random texts, and texts at and
// around the halfway points between doubles. The formatter's texts do not depend on the
// precision either.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>
#include "platform/NumberText.h"
#include "tests/support/CText.h"
#include "tests/support/ExactDecimal.h"
#include "tests/support/X87ControlWord.h"

namespace {

std::string ControlWordName(unsigned short word)
{
    char text[40];
    std::snprintf(text, sizeof text, "x87 control word 0x%04X", word);
    return text;
}

double ReadAt(unsigned short controlWord, const std::string& text)
{
    ScopedX87ControlWord precision(controlWord);
    return TextToDouble(text.c_str());
}

// Texts that a reader multiplying on the x87 at 64 bits reads one unit off; for the last
// two that unit also changes the float they make.
TEST(DecimalTextsAtAnyX87Precision, ExamplesReadAsTheNearestDouble)
{
    struct Case {
        const char* text;
        uint64_t bits;
        DecimalNumber value;
    };
    const Case cases[] = {
        {"6585918322371e15", 0x45b547be73a5764dull, {false, "6585918322371", 15}},
        {"971516e22", 0x45bf643126e6f779ull, {false, "971516", 22}},
        {"9715160000000000000000000000", 0x45bf643126e6f779ull, {false, "971516", 22}},
        {" \t+971516e22x", 0x45bf643126e6f779ull, {false, "971516", 22}},
        {"-6585918322371e15", 0xc5b547be73a5764dull, {false, "6585918322371", 15}},
        {"4933719161773e22", 0x47230105d0000001ull, {false, "4933719161773", 22}},
        {"4607323395839e22", 0x4721bf2befffffffull, {false, "4607323395839", 22}},
    };
    for (const Case& c : cases) {
        double expected;
        std::memcpy(&expected, &c.bits, sizeof expected);
        EXPECT_TRUE(IsNearestDouble(c.value, std::fabs(expected))) << "the exact check disagrees with the table at " << c.text;
        for (unsigned short word : kX87Precisions)
            EXPECT_EQ(DoubleBits(expected), DoubleBits(ReadAt(word, c.text))) << c.text << " at " << ControlWordName(word);
    }
}

// A text and its exact value.
struct TextCase {
    std::string text;
    DecimalNumber value;
};

// Whole numbers below 2^53 with 1 to 16 digits times 10^0 to 10^22, written "we" and with
// the zeros written out.
std::vector<TextCase> WholeTimesPowersOfTen(int count)
{
    std::mt19937_64 random(48);
    std::vector<TextCase> cases;
    for (int i = 0; i < count; ++i) {
        const int digits = int(random() % 16) + 1;
        uint64_t low = 1;
        for (int d = 1; d < digits; ++d)
            low *= 10;
        const uint64_t high = low * 10 > (1ull << 53) ? (1ull << 53) : low * 10;
        const uint64_t w = low + random() % (high - low);
        const int e = int(random() % 23);
        const std::string text = std::to_string(w);
        cases.push_back({text + "e" + std::to_string(e), {false, text, e}});
        cases.push_back({text + std::string(size_t(e), '0'), {false, text, e}});
    }
    return cases;
}

// A whole number below 2^128 as two halves.
struct Wide {
    uint64_t high, low;
};

Wide Multiply(uint64_t a, uint64_t b)
{
    const uint64_t a0 = a & 0xffffffffu, a1 = a >> 32, b0 = b & 0xffffffffu, b1 = b >> 32;
    const uint64_t low = a0 * b0, middle1 = a1 * b0, middle2 = a0 * b1;
    const uint64_t carry = ((low >> 32) + (middle1 & 0xffffffffu) + (middle2 & 0xffffffffu)) >> 32;
    return {a1 * b1 + (middle1 >> 32) + (middle2 >> 32) + carry, a * b};
}

// Whether the number rounded to 64 significant bits is a halfway point between doubles
// though the number is none: rounded once more to 53 bits it goes to the even neighbour,
// which is the wrong one for about half of them.
bool RoundsOntoAHalfwayPoint(Wide u)
{
    if (u.high == 0)
        return false; // 64 bits hold it exactly
    const int shift = 64 - __builtin_clzll(u.high); // the bits below the 64 kept
    uint64_t kept = u.high << (64 - shift) | u.low >> shift;
    const uint64_t rest = u.low & ((1ull << shift) - 1), half = 1ull << (shift - 1);
    if (rest > half || (rest == half && (kept & 1)))
        ++kept;
    return rest != 0 && kept != 0 && (kept & 0x7ff) == 0x400;
}

// Whole numbers w x 10^e as above whose value rounded to 64 bits is a halfway point.
std::vector<TextCase> WholeTimesPowersOfTenNearHalfwayPoints(int count)
{
    std::mt19937_64 random(53);
    std::vector<TextCase> cases;
    while (int(cases.size()) < count) {
        const uint64_t w = random() >> 11;
        const int e = int(random() % 23);
        uint64_t five = 1;
        for (int i = 0; i < e; ++i)
            five *= 5;
        // The powers of two in 10^e move no bit against another.
        if (RoundsOntoAHalfwayPoint(Multiply(w, five)))
            cases.push_back({std::to_string(w) + "e" + std::to_string(e), {false, std::to_string(w), e}});
    }
    return cases;
}

// Up to 40 random digits, mostly with a point among them and an exponent that takes them
// from below the double range to above it.
std::vector<TextCase> RandomTexts(int count)
{
    std::mt19937_64 random(4848);
    std::vector<TextCase> cases;
    for (int i = 0; i < count; ++i) {
        std::string digits(size_t(random() % 40) + 1, '0');
        for (char& d : digits)
            d = char('0' + random() % 10);
        const size_t point = size_t(random() % (digits.size() + 1));
        std::string text = digits.substr(0, point) + "." + digits.substr(point);
        int fraction = int(digits.size() - point);
        if (random() % 8 == 0) {
            text = digits;
            fraction = 0;
        }
        int written = 0;
        if (random() % 8 != 0) {
            written = int(random() % 700) - 370;
            text += (random() % 2 ? "e" : "E") + std::string(written >= 0 && random() % 2 ? "+" : "") +
                    std::to_string(written);
        }
        cases.push_back({text, {false, digits, written - fraction}});
    }
    return cases;
}

// The last digit one lower, borrowing; the digits are no zero.
std::string OneLower(std::string digits)
{
    size_t i = digits.size();
    while (digits[--i] == '0')
        digits[i] = '9';
    --digits[i];
    return digits;
}

// The halfway point above a random double written out exactly, and texts just above and
// just below it.
std::vector<TextCase> AroundHalfwayPoints(int count)
{
    std::mt19937_64 random(480);
    std::vector<TextCase> cases;
    while (int(cases.size()) < 3 * count) {
        const uint64_t bits = random() >> 1;
        if ((bits >> 52) == 0x7ff)
            continue;
        const long biased = long(bits >> 52);
        const uint64_t m = biased ? (bits & ((1ull << 52) - 1)) | 1ull << 52 : bits;
        const int k = int(biased ? biased - 1075 : -1074) - 1;
        const DecimalNumber exact = DecimalOfDyadic(2 * m + 1, k);
        const std::string far(9, '0');
        const DecimalNumber above{false, exact.digits + far + "1", exact.exponent - 10};
        const DecimalNumber below{false, OneLower(exact.digits) + "999999999", exact.exponent - 9};
        for (const DecimalNumber& d : {exact, above, below})
            cases.push_back({d.digits + "e" + std::to_string(d.exponent), d});
    }
    return cases;
}

// Reads every text at each precision and checks each result against the exact value; the
// counts of wrong texts per precision and the first few of them.
void ExpectAllNearest(const std::vector<TextCase>& cases)
{
    for (unsigned short word : kX87Precisions) {
        long wrong = 0;
        std::string shown;
        for (const TextCase& c : cases) {
            const double x = ReadAt(word, c.text);
            if (IsNearestDouble(c.value, x))
                continue;
            if (++wrong <= 5)
                shown += "\n  " + c.text.substr(0, 60) + (c.text.size() > 60 ? "..." : "") + " read as " + DoubleBits(x);
        }
        EXPECT_EQ(0, wrong) << wrong << " of " << cases.size() << " texts not read as the nearest double at "
                            << ControlWordName(word) << ", among them:" << shown;
    }
}

TEST(DecimalTextsAtAnyX87Precision, WholeNumbersTimesPowersOfTen)
{
    ExpectAllNearest(WholeTimesPowersOfTen(100000));
}

TEST(DecimalTextsAtAnyX87Precision, WholeNumbersTimesPowersOfTenNearHalfwayPoints)
{
    ExpectAllNearest(WholeTimesPowersOfTenNearHalfwayPoints(2000));
}

TEST(DecimalTextsAtAnyX87Precision, RandomTexts) { ExpectAllNearest(RandomTexts(100000)); }

TEST(DecimalTextsAtAnyX87Precision, AtAndAroundHalfwayPoints) { ExpectAllNearest(AroundHalfwayPoints(3000)); }

// Every floating form of random doubles, and of them as long doubles, is the same text at
// each precision as at 53 bits.
TEST(DecimalTextsAtAnyX87Precision, FormattedTextsAreTheSameAtEachPrecision)
{
    const char* const formats[] = {"%f", "%.3f", "%e", "%.17g", "%g", "%a", "%.40f"};
    const char* const longFormats[] = {"%Lf", "%.20Le", "%Lg", "%La"};
    std::mt19937_64 random(87);
    long wrong = 0;
    std::string shown;
    for (int i = 0; i < 5000; ++i) {
        double x;
        const uint64_t bits = random();
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x))
            continue;
        auto check = [&](const char* format, auto value) {
            const std::string expected = [&] {
                ScopedX87ControlWord precision(kX87Precision53);
                return CText(format, value);
            }();
            for (unsigned short word : kX87Precisions) {
                std::string text;
                {
                    ScopedX87ControlWord precision(word);
                    text = CText(format, value);
                }
                if (text != expected && ++wrong <= 5)
                    shown += "\n  " + std::string(format) + " of " + DoubleBits(x) + " at " + ControlWordName(word) +
                             ": " + text.substr(0, 60) + " for " + expected.substr(0, 60);
            }
        };
        for (const char* format : formats)
            check(format, x);
        for (const char* format : longFormats)
            check(format, (long double)x);
    }
    EXPECT_EQ(0, wrong) << "texts other than at 53 bits:" << shown;
}

}  // namespace
