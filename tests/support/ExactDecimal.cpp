#include "tests/support/ExactDecimal.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

ScopedX87ControlWord::ScopedX87ControlWord(unsigned short word) : m_saved(CurrentX87ControlWord())
{
    asm volatile("fldcw %0" : : "m"(word));
}

ScopedX87ControlWord::~ScopedX87ControlWord()
{
    asm volatile("fldcw %0" : : "m"(m_saved));
}

unsigned short CurrentX87ControlWord()
{
    unsigned short word = 0;
    asm volatile("fnstcw %0" : "=m"(word));
    return word;
}

namespace {

// A whole number >= 0 in 32-bit limbs, least significant first.
class Whole {
public:
    explicit Whole(uint64_t value = 0)
    {
        while (value) {
            m_limbs.push_back(uint32_t(value));
            value >>= 32;
        }
    }
    static Whole FromDigits(const std::string& digits)
    {
        Whole w;
        for (char c : digits) {
            w.MultiplyAdd(10, uint32_t(c - '0'));
        }
        return w;
    }
    void MultiplyAdd(uint32_t factor, uint32_t add)
    {
        uint64_t carry = add;
        for (uint32_t& limb : m_limbs) {
            uint64_t v = uint64_t(limb) * factor + carry;
            limb = uint32_t(v);
            carry = v >> 32;
        }
        if (carry)
            m_limbs.push_back(uint32_t(carry));
        Trim();
    }
    void MultiplyPow5(int n)
    {
        for (; n >= 13; n -= 13)
            MultiplyAdd(1220703125u, 0); // 5^13
        uint32_t rest = 1;
        for (; n > 0; --n)
            rest *= 5;
        MultiplyAdd(rest, 0);
    }
    void ShiftLeft(int bits)
    {
        if (m_limbs.empty() || bits <= 0)
            return;
        m_limbs.insert(m_limbs.begin(), size_t(bits / 32), 0u);
        const int part = bits % 32;
        if (part) {
            uint32_t carry = 0;
            for (uint32_t& limb : m_limbs) {
                uint32_t next = limb >> (32 - part);
                limb = (limb << part) | carry;
                carry = next;
            }
            if (carry)
                m_limbs.push_back(carry);
        }
    }
    friend int Compare(const Whole& a, const Whole& b)
    {
        if (a.m_limbs.size() != b.m_limbs.size())
            return a.m_limbs.size() < b.m_limbs.size() ? -1 : 1;
        for (size_t i = a.m_limbs.size(); i-- > 0;) {
            if (a.m_limbs[i] != b.m_limbs[i])
                return a.m_limbs[i] < b.m_limbs[i] ? -1 : 1;
        }
        return 0;
    }

private:
    void Trim()
    {
        while (!m_limbs.empty() && m_limbs.back() == 0)
            m_limbs.pop_back();
    }
    std::vector<uint32_t> m_limbs;
};

// The sign of digits x 10^exponent minus odd x 2^power.
int CompareWithBinary(const DecimalNumber& number, uint64_t odd, int power)
{
    Whole left = Whole::FromDigits(number.digits);
    Whole right(odd);
    int leftShift = 0;
    int rightShift = 0;
    if (number.exponent >= 0) {
        left.MultiplyPow5(number.exponent);
        leftShift += number.exponent;
    } else {
        right.MultiplyPow5(-number.exponent);
        rightShift -= number.exponent;
    }
    if (power >= 0)
        rightShift += power;
    else
        leftShift -= power;
    const int common = leftShift < rightShift ? leftShift : rightShift;
    left.ShiftLeft(leftShift - common);
    right.ShiftLeft(rightShift - common);
    return Compare(left, right);
}

bool AllZero(const std::string& digits)
{
    return digits.find_first_not_of('0') == std::string::npos;
}

} // namespace

DecimalNumber DecimalNumberOf(const std::string& text)
{
    const size_t e = text.find('e');
    if (e == std::string::npos)
        return {false, text, 0};
    return {false, text.substr(0, e), std::stoi(text.substr(e + 1))};
}

bool IsNearestDouble(const DecimalNumber& number, double x)
{
    if (std::signbit(x) != number.negative)
        return false;
    if (AllZero(number.digits))
        return x == 0.0;
    x = std::fabs(x);
    if (!std::isfinite(x) || x < DBL_MIN)
        return false;
    // x = mantissa x 2^power with a 53-bit mantissa; the halfway points to its neighbours.
    int binary = 0;
    const double fraction = std::frexp(x, &binary);
    const uint64_t mantissa = uint64_t(std::ldexp(fraction, 53));
    const int power = binary - 53;
    const bool even = (mantissa & 1) == 0;
    const int above = CompareWithBinary(number, 2 * mantissa + 1, power - 1);
    const bool bottomOfBinade = mantissa == (uint64_t(1) << 52) && x > DBL_MIN;
    const int below = bottomOfBinade ? CompareWithBinary(number, 4 * mantissa - 1, power - 2)
                                     : CompareWithBinary(number, 2 * mantissa - 1, power - 1);
    if (above > 0 || below < 0)
        return false;
    if (above == 0 || below == 0)
        return even;
    return true;
}

double NearestDouble(const DecimalNumber& number, double guess)
{
    if (AllZero(number.digits))
        return number.negative ? -0.0 : 0.0;
    double x = std::fabs(guess);
    if (!std::isfinite(x) || x < DBL_MIN)
        x = DBL_MIN;
    for (int step = 0; step < 64; ++step) {
        const double signedX = number.negative ? -x : x;
        if (IsNearestDouble(number, signedX))
            return signedX;
        // Step towards the number: compare it with x itself (x = odd x 2^power).
        int binary = 0;
        const double fraction = std::frexp(x, &binary);
        uint64_t mantissa = uint64_t(std::ldexp(fraction, 53));
        int power = binary - 53;
        while ((mantissa & 1) == 0) {
            mantissa >>= 1;
            ++power;
        }
        const int side = CompareWithBinary(number, mantissa, power);
        x = std::nextafter(x, side > 0 ? DBL_MAX : 0.0);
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
