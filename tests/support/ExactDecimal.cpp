/*
 * Decides which double is nearest to a decimal number by comparing big whole numbers. A double is
 * split into m x 2^k, the halfway points to its neighbours are written in the same form, and
 * CompareWithDyadic scales both sides until each is whole. NearestDouble repeats that test while
 * it walks from a guess. Signs are handled apart from the comparison, which sees magnitudes only.
 */
#include "tests/support/ExactDecimal.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// A whole number of any size, least significant 32 bits first; no limb of zero at the top.
class Whole {
public:
    // Zero is held as no limbs at all, which Compare, ShiftLeft and Digits rely on.
    explicit Whole(uint64_t value = 0)
    {
        for (; value; value >>= 32)
            m_limbs.push_back(uint32_t(value));
    }

    static Whole FromDigits(const std::string& digits)
    {
        Whole w;
        // Nine digits at a time, because 10^9 still fits in 32 bits. "1234567890" becomes
        // 123456789, then 123456789 x 10 + 0.
        for (size_t i = 0; i < digits.size(); i += 9) {
            const std::string chunk = digits.substr(i, 9);
            uint32_t scale = 1;
            for (size_t n = 0; n < chunk.size(); ++n)
                scale *= 10;
            w.MultiplyAdd(scale, uint32_t(std::stoul(chunk)));
        }
        return w;
    }

    void MultiplyAdd(uint32_t factor, uint32_t add)
    {
        uint64_t carry = add;
        for (uint32_t& limb : m_limbs) {
            // Limb times factor plus carry cannot pass 64 bits. The factor must not be zero, or
            // zero limbs would stay at the top; the callers pass powers of ten and five.
            carry += uint64_t(limb) * factor;
            limb = uint32_t(carry);
            carry >>= 32;
        }
        if (carry)
            m_limbs.push_back(uint32_t(carry));
    }

    void MultiplyByPowerOfFive(long n)
    {
        // 5^13 = 1220703125 is the greatest power of five that fits in 32 bits, so larger powers
        // are multiplied in steps of thirteen.
        for (; n > 0; n -= 13) {
            uint32_t factor = 1;
            for (long i = 0; i < (n < 13 ? n : 13); ++i)
                factor *= 5;
            MultiplyAdd(factor, 0);
        }
    }

    void ShiftLeft(long bits)
    {
        // A negative count changes nothing, so CompareWithDyadic can shift both sides by opposite
        // counts and only one of them moves.
        if (m_limbs.empty() || bits <= 0)
            return;
        m_limbs.insert(m_limbs.begin(), size_t(bits / 32), 0u);
        const int rest = int(bits % 32);
        // Whole limbs are already in place; going on with rest 0 would shift a 32-bit value by 32,
        // which is undefined.
        if (rest == 0)
            return;
        uint32_t carry = 0;
        for (uint32_t& limb : m_limbs) {
            const uint32_t out = limb >> (32 - rest);
            limb = limb << rest | carry;
            carry = out;
        }
        if (carry)
            m_limbs.push_back(carry);
    }

    // The decimal digits, "0" for zero.
    std::string Digits() const
    {
        std::vector<uint32_t> limbs = m_limbs;
        std::string digits;
        // Each round divides the number by 10^9 from the top limb down and puts the remainder in
        // front as nine digits, padded with zeros that are cut off at the end.
        while (!limbs.empty()) {
            uint64_t rest = 0;
            for (size_t i = limbs.size(); i-- > 0;) {
                rest = rest << 32 | limbs[i];
                limbs[i] = uint32_t(rest / 1000000000u);
                rest %= 1000000000u;
            }
            while (!limbs.empty() && limbs.back() == 0)
                limbs.pop_back();
            for (int d = 0; d < 9; ++d, rest /= 10)
                digits.insert(digits.begin(), char('0' + rest % 10));
        }
        const size_t first = digits.find_first_not_of('0');
        return first == std::string::npos ? "0" : digits.substr(first);
    }

    friend int Compare(const Whole& a, const Whole& b)
    {
        // With no zero limb at the top, the number with more limbs is the greater one.
        if (a.m_limbs.size() != b.m_limbs.size())
            return a.m_limbs.size() < b.m_limbs.size() ? -1 : 1;
        for (size_t i = a.m_limbs.size(); i-- > 0;)
            if (a.m_limbs[i] != b.m_limbs[i])
                return a.m_limbs[i] < b.m_limbs[i] ? -1 : 1;
        return 0;
    }

private:
    std::vector<uint32_t> m_limbs;
};

// The sign of |number| - n x 2^k, in whole numbers: both sides multiplied up until no
// negative power is left.
int CompareWithDyadic(const DecimalNumber& number, uint64_t n, long k)
{
    Whole left = Whole::FromDigits(number.digits);
    Whole right(n);
    if (number.exponent >= 0)
        left.MultiplyByPowerOfFive(number.exponent);
    else
        right.MultiplyByPowerOfFive(-long(number.exponent));
    // 10^e is 5^e x 2^e, so after the fives only a shift remains. For 25 x 10^-1 against 5 x 2^-1,
    // the right side becomes 5 x 5 = 25, the shift is 0 and the two are equal.
    const long twos = number.exponent - k;
    left.ShiftLeft(twos);
    right.ShiftLeft(-twos);
    return Compare(left, right);
}

bool AllZero(const std::string& digits)
{
    return digits.find_first_not_of('0') == std::string::npos;
}

// A finite double >= 0 as m x 2^k: the mantissa with its hidden bit, or the subnormal's bits.
void Dyadic(double x, uint64_t& m, long& k)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    const long biased = long(bits >> 52);
    // 1075 is the exponent bias 1023 plus the 52 mantissa bits: 1.0 has biased exponent 1023 and
    // gives 2^52 x 2^-52.
    m = biased ? (bits & ((1ull << 52) - 1)) | 1ull << 52 : bits;
    k = biased ? biased - 1075 : -1074;
}

} // namespace

DecimalNumber DecimalNumberOf(const std::string& text)
{
    const size_t e = text.find('e');
    if (e == std::string::npos)
        return {false, text, 0};
    return {false, text.substr(0, e), std::stoi(text.substr(e + 1))};
}

DecimalNumber DecimalOfDyadic(uint64_t n, int k)
{
    Whole w(n);
    if (k >= 0)
        w.ShiftLeft(k);
    else
        w.MultiplyByPowerOfFive(-long(k)); // 2^k = 5^-k x 10^k
    // For n = 3 and k = -2 the digits are 3 x 25 = 75 with exponent -2, which is 0.75.
    return {false, w.Digits(), k >= 0 ? 0 : k};
}

bool IsNearestDouble(const DecimalNumber& number, double x)
{
    if (std::isnan(x) || std::signbit(x) != number.negative)
        return false;
    x = std::fabs(x);
    if (AllZero(number.digits))
        return x == 0.0;
    // (2^54 - 1) x 2^970 is 2^1024 - 2^970, the halfway point above the greatest double. A tie
    // goes to infinity because that double's mantissa is odd.
    if (std::isinf(x))
        return CompareWithDyadic(number, (1ull << 54) - 1, 970) >= 0;
    // The number lies between the halfway points to x's neighbours.
    uint64_t m;
    long k;
    Dyadic(x, m, k);
    const bool even = (m & 1) == 0;
    // The upper halfway point (m + 1/2) x 2^k is written as (2m + 1) x 2^(k-1) to stay whole.
    const int upper = CompareWithDyadic(number, 2 * m + 1, k - 1);
    if (upper > 0 || (upper == 0 && !even))
        return false;
    if (m == 0)
        return true;
    // Below a power of two the neighbour is half as far.
    const int lower = m == 1ull << 52 && x > DBL_MIN ? CompareWithDyadic(number, 4 * m - 1, k - 2)
                                                     : CompareWithDyadic(number, 2 * m - 1, k - 1);
    // The lower halfway point is m - 1/4 at a power of two and m - 1/2 elsewhere. DBL_MIN counts
    // as elsewhere, since the subnormals below it have the same spacing.
    return lower > 0 || (lower == 0 && even);
}

double NearestDouble(const DecimalNumber& number, double guess)
{
    if (AllZero(number.digits))
        return number.negative ? -0.0 : 0.0;
    double x = std::isnan(guess) ? DBL_MIN : std::fabs(guess);
    for (int step = 0; step < 64; ++step) {
        const double signedX = number.negative ? -x : x;
        if (IsNearestDouble(number, signedX))
            return signedX;
        // Step towards the number: compare it with x itself.
        int side = -1;
        // An infinite x has no m x 2^k form; side stays -1, so the walk steps down to the greatest
        // finite double.
        if (std::isfinite(x)) {
            uint64_t m;
            long k;
            Dyadic(x, m, k);
            side = CompareWithDyadic(number, m, k);
        }
        x = std::nextafter(x, side > 0 ? HUGE_VAL : 0.0);
    }
    return std::numeric_limits<double>::quiet_NaN();
}

std::string DoubleBits(double x)
{
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    char text[24];
    std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(bits));
    return text;
}
