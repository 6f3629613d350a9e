// Exact answers for decimal number readers: whether a double is the correctly rounded
// value of a decimal number (digits x 10^exponent), decided with whole numbers only, so
// the answer depends on no floating-point unit, its precision or its rounding.
#pragma once
#include <cstdint>
#include <string>

// The number digits x 10^exponent, with a sign; digits are decimal digits only, of any count.
struct DecimalNumber {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

// The number a text of digits, optionally followed by "e" and a whole exponent, spells.
DecimalNumber DecimalNumberOf(const std::string& text);

// The number n x 2^k written exactly in decimal (no sign).
DecimalNumber DecimalOfDyadic(uint64_t n, int k);

// True when x is the double nearest to the number, ties to the even mantissa, with the
// number's sign. Subnormal results count; zero takes what lies below half the least
// double, the infinity what lies from halfway between the greatest double and 2^1024 on.
bool IsNearestDouble(const DecimalNumber& number, double x);

// The double nearest to the number, found by stepping from the guess one unit in the last
// place at a time (at most 64 steps); NaN when none of those is the nearest.
double NearestDouble(const DecimalNumber& number, double guess);

// The double's bits as 0x and sixteen hex digits.
std::string DoubleBits(double x);
