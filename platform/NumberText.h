// Numbers as text in the C form whatever C locale the host has set in the runtime that the
// plug-in shares with it: printf-style formatting whose decimal point is always '.', and
// readers of decimal and whole numbers that know only the C form. No global state is read
// or changed for a number, so a host that switches its locale on another thread changes
// no number text.
#pragma once
#include <cstdarg>
#include <string>

// The text vsnprintf gives in the C locale. Every conversion is laid out here, the
// floating ones from the standard library's locale-free digits; only wide texts and
// characters, which need the host's code page, go through the runtime. The grouping flag
// (') is dropped, since the C locale groups nothing; an 'L' on a whole number reads an
// int, as the runtime has it. Nothing is written through %n. An empty text when a
// conversion fails; a width or precision above kLargestFieldCount fails it (a text's
// precision only cuts it short and needs no bound).
constexpr int kLargestFieldCount = 1000000;
std::string FormatCText(const char* format, va_list args);

// The decimal number that starts the text, as atof reads it in the C locale: leading
// blanks, an optional sign, digits with an optional decimal point, an optional exponent
// that has a digit, read as the nearest double (ties to even) whatever precision the host
// left the x87 unit at. 0.0 when no number starts the text; hex, "inf" and "nan" are no
// numbers. Beyond the double range it gives an infinity of its sign, below it zero.
double TextToDouble(const char* text);

// The whole number that starts the text, as atoi reads it in the C locale: leading blanks,
// an optional sign, digits. 0 when no number starts the text; held at INT_MIN or INT_MAX
// beyond the int range.
int TextToInt(const char* text);
