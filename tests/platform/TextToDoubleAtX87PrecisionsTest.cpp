// Decimal texts read as the nearest double whatever precision the x87 unit carries: 64
// bits, as this toolchain's start-up leaves a program's main thread and as some hosts leave
// it, and 53 bits, as new threads start. Each answer is judged exactly against the decimal
// number, with whole numbers, so the judge does not depend on the x87 unit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include "platform/NumberText.h"
#include "tests/support/ExactDecimal.h"
#include "tests/support/X87ControlWord.h"

namespace {

// A text and the decimal number it spells.
struct DecimalText {
    std::string text;
    DecimalNumber number;
};

const unsigned short kPrecisions[] = {kX87Precision64, kX87Precision53};

std::string PrecisionName(unsigned short word)
{
    return word == kX87Precision64 ? "x87 at 64 bits (0x037F)" : "x87 at 53 bits (0x027F)";
}

DecimalText WithExponent(bool negative, const std::string& digits, int exponent)
{
    return {(negative ? "-" : "") + digits + "e" + std::to_string(exponent), {negative, digits, exponent}};
}

// The same number written out: the digits followed by `zeros` zeros.
DecimalText WrittenOut(const std::string& digits, int zeros)
{
    return {digits + std::string(size_t(zeros), '0'), {false, digits, zeros}};
}

// Digits with a decimal point after `whole` of them, and an exponent when one is given.
DecimalText WithPoint(const std::string& digits, size_t whole, bool hasExponent, int exponent)
{
    std::string text = digits.substr(0, whole) + "." + digits.substr(whole);
    if (hasExponent)
        text += "e" + std::to_string(exponent);
    return {text, {false, digits, (hasExponent ? exponent : 0) - int(digits.size() - whole)}};
}

// Whole numbers below 2^53 with `least` to 16 digits, any digit count equally often.
std::string WholeBelow2To53(std::mt19937_64& random, int least = 1)
{
    const int digits = least + int(random() % unsigned(17 - least));
    uint64_t top = 1;
    for (int i = 0; i < digits; ++i)
        top *= 10;
    uint64_t w = random() % top;
    w %= uint64_t(1) << 53;
    return std::to_string(w == 0 ? 1 : w);
}

std::string RandomDigits(std::mt19937_64& random, int count)
{
    std::string digits(1, char('1' + random() % 9));
    while (int(digits.size()) < count)
        digits += char('0' + random() % 10);
    return digits;
}

// A fixed generated set: integers w x 10^e with w < 2^53 and e up to 22 (the fast path of
// common readers), also with products beyond 64 bits, the same numbers written out, longer digit strings with exponents both
// ways, and decimals with a point.
std::vector<DecimalText> GeneratedTexts()
{
    std::mt19937_64 random(20261225);
    std::vector<DecimalText> texts;
    for (int i = 0; i < 120000; ++i)
        texts.push_back(WithExponent(i % 7 == 0, WholeBelow2To53(random), int(random() % 23)));
    for (int i = 0; i < 200000; ++i)
        texts.push_back(WithExponent(false, WholeBelow2To53(random, 10), 6 + int(random() % 17)));
    for (int i = 0; i < 40000; ++i)
        texts.push_back(WrittenOut(WholeBelow2To53(random), int(random() % 23)));
    for (int i = 0; i < 40000; ++i)
        texts.push_back(WithExponent(false, RandomDigits(random, int(random() % 25) + 1), int(random() % 81) - 40));
    for (int i = 0; i < 40000; ++i) {
        const std::string digits = RandomDigits(random, int(random() % 18) + 2);
        texts.push_back(WithPoint(digits, size_t(random() % digits.size()), i % 2 == 0, int(random() % 41) - 20));
    }
    return texts;
}

// The texts read wrong at the current precision, at most `shown` of them described.
int CountWrong(const std::vector<DecimalText>& texts, std::string& shown)
{
    int wrong = 0;
    for (const DecimalText& t : texts) {
        const double read = TextToDouble(t.text.c_str());
        if (IsNearestDouble(t.number, read))
            continue;
        if (++wrong <= 5)
            shown += "  \"" + t.text + "\" read " + DoubleBits(read) + ", nearest " +
                     DoubleBits(NearestDouble(t.number, read)) + "\n";
    }
    return wrong;
}

} // namespace

// The judge itself: exact halfway cases go to the even neighbour, one unit off is refused.
TEST(ExactDecimalJudge, KnowsNearestHalfwayAndOff)
{
    const DecimalNumber twoTo53Plus1{false, "9007199254740993", 0}; // halfway: even below
    EXPECT_TRUE(IsNearestDouble(twoTo53Plus1, 9007199254740992.0));
    EXPECT_FALSE(IsNearestDouble(twoTo53Plus1, 9007199254740994.0));
    const DecimalNumber twoTo53Plus3{false, "9007199254740995", 0}; // halfway: even above
    EXPECT_TRUE(IsNearestDouble(twoTo53Plus3, 9007199254740996.0));
    EXPECT_FALSE(IsNearestDouble(twoTo53Plus3, 9007199254740994.0));
    const DecimalNumber tenth{false, "1", -1};
    EXPECT_TRUE(IsNearestDouble(tenth, 0.1));
    EXPECT_FALSE(IsNearestDouble(tenth, 0.1 + 1.3877787807814457e-17));
    EXPECT_TRUE(IsNearestDouble({true, "25", -2}, -0.25));
    EXPECT_FALSE(IsNearestDouble({true, "25", -2}, 0.25));
    EXPECT_TRUE(IsNearestDouble({false, "0", 5}, 0.0));
    EXPECT_EQ("0x45b547be73a5764d", DoubleBits(NearestDouble({false, "6585918322371", 15}, 6.585918322371e27)));
}

// Texts that a reader with an x87 multiplication in its fast path reads one unit off at 64
// bits, and one number written two ways.
TEST(TextToDoubleAtX87Precisions, KnownTextsReadTheNearestDouble)
{
    struct Case {
        const char* text;
        const char* bits;
    };
    const Case cases[] = {
        {"6585918322371e15", "0x45b547be73a5764d"},
        {"6585918322371000000000000000", "0x45b547be73a5764d"},
        {"971516e22", nullptr},
        {"9715160000000000000000000000", nullptr},
        {"473474997447003e7", nullptr},
        {"3281626568887e10", nullptr},
    };
    for (unsigned short precision : kPrecisions) {
        SCOPED_TRACE(PrecisionName(precision));
        ScopedX87ControlWord word(precision);
        ASSERT_EQ(precision, X87ControlWord());
        for (const Case& c : cases) {
            SCOPED_TRACE(c.text);
            const double read = TextToDouble(c.text);
            if (c.bits)
                EXPECT_EQ(c.bits, DoubleBits(read));
            const DecimalNumber number = DecimalNumberOf(c.text);
            EXPECT_TRUE(IsNearestDouble(number, read)) << DoubleBits(read) << ", nearest "
                                                       << DoubleBits(NearestDouble(number, read));
        }
        EXPECT_EQ(DoubleBits(TextToDouble("971516e22")), DoubleBits(TextToDouble("9715160000000000000000000000")));
    }
}

TEST(TextToDoubleAtX87Precisions, AGeneratedSetReadsTheNearestDoubleAtBothPrecisions)
{
    const std::vector<DecimalText> texts = GeneratedTexts();
    for (unsigned short precision : kPrecisions) {
        ScopedX87ControlWord word(precision);
        std::string shown;
        const int wrong = CountWrong(texts, shown);
        EXPECT_EQ(0, wrong) << PrecisionName(precision) << ": " << wrong << " of " << texts.size()
                            << " texts not read as the nearest double, for example\n" << shown;
        std::printf("%s: %d of %u texts wrong\n", PrecisionName(precision).c_str(), wrong, unsigned(texts.size()));
    }
}
