// Exact answers for decimal number readers: whether a double is the correctly rounded
// value of a decimal number (digits x 10^exponent), decided with whole numbers only, so
// the answer depends on no floating-point unit, its precision or its rounding.
#pragma once
#include <string>

// An x87 control word held for a scope (the earlier one back at its end): precision and
// rounding of the x87 unit, which runtime code built for x87 follows.
constexpr unsigned short kX87Extended = 0x037F; // 64-bit precision, nearest, all masked
constexpr unsigned short kX87Double = 0x027F;   // 53-bit precision, nearest, all masked

class ScopedX87ControlWord {
public:
    explicit ScopedX87ControlWord(unsigned short word);
    ~ScopedX87ControlWord();
    ScopedX87ControlWord(const ScopedX87ControlWord&) = delete;
    ScopedX87ControlWord& operator=(const ScopedX87ControlWord&) = delete;

private:
    unsigned short m_saved = 0;
};

unsigned short CurrentX87ControlWord();

// The number digits x 10^exponent, with a sign; digits are decimal digits only.
struct DecimalNumber {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// The number a text of digits, optionally followed by "e" and a whole exponent, spells.
DecimalNumber DecimalNumberOf(const std::string& text);

// True when x is the double nearest to the number, ties to the even mantissa. Only normal
// doubles and zero are judged: a number whose nearest double is subnormal or infinite
// answers false.
bool IsNearestDouble(const DecimalNumber& number, double x);

// The double nearest to the number, found by stepping from the guess one unit in the last
// place at a time (at most 64 steps); NaN when none of those is the nearest.
double NearestDouble(const DecimalNumber& number, double guess);

// The double's bits as 0x and sixteen hex digits.
std::string DoubleBits(double x);
