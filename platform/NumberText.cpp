#include "platform/NumberText.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <type_traits>
#include <vector>
#include <fast_float/fast_float.h>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// The blanks of the C locale; a host's code page may count more bytes as blanks.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// ---- Formatting ----

// The arguments, walked across the conversions.
struct Arguments {
    va_list list;
};

// One conversion: "%[flags][width][.precision][length]type".
struct Conversion {
    bool leftAlign = false;
    bool zeroFill = false;
    bool plus = false;
    bool space = false;
    bool alternate = false; // '#'
    int width = 0;
    int precision = -1; // none given
    char length[4] = {};
    char type = 0;

    bool Is(const char* lengthName) const { return std::strcmp(length, lengthName) == 0; }
    bool IsFloating() const { return std::strchr("aAeEfFgG", type) != nullptr; }
    bool IsUpper() const { return type >= 'A' && type <= 'Z'; }
    // As the runtime reads them: an 'h' makes a text or character narrow, an 'l' wide, and
    // with neither the capital letter is the wide one.
    bool IsWide() const { return !Is("h") && (Is("l") || type == 'S' || type == 'C'); }
    // Eight-byte integers on this target; the others are passed as int. The runtime reads
    // an 'L' on a whole number as none, so it takes an int too.
    bool IsLongLong() const { return Is("ll") || Is("I64") || Is("j"); }
    // No flag, width or precision: the runtime writes a pointer with all its digits then.
    bool IsBare() const
    {
        return !leftAlign && !zeroFill && !plus && !space && !alternate && width <= 0 && precision < 0;
    }
    // A text's precision only cuts it short, narrow or wide.
    bool TooLarge() const
    {
        return width > kLargestFieldCount || (precision > kLargestFieldCount && type != 's' && type != 'S');
    }

    // The conversion for the runtime: flags and the precision, no width (filled here).
    std::string Spec() const
    {
        std::string spec = "%";
        if (precision >= 0)
            spec += "." + std::to_string(precision);
        return spec + length + type;
    }
};

// A count as written; past INT_MAX it stays there, beyond any limit.
int ReadCount(const char*& p)
{
    long long count = 0;
    for (; IsDigit(*p); ++p)
        if (count <= INT_MAX)
            count = count * 10 + (*p - '0');
    return count > INT_MAX ? INT_MAX : int(count);
}

// Longest first where one begins another.
const char* const kLengths[] = {"hh", "h", "ll", "l", "L", "j", "z", "t", "I64", "I32", "I"};

// Reads the conversion after its '%', taking a '*' width or precision from the arguments.
// False when the text there is not a conversion.
bool ReadConversion(const char*& p, Arguments& args, Conversion& c)
{
    for (;; ++p) {
        if (*p == '-')
            c.leftAlign = true;
        else if (*p == '0')
            c.zeroFill = true;
        else if (*p == '+')
            c.plus = true;
        else if (*p == ' ')
            c.space = true;
        else if (*p == '#')
            c.alternate = true;
        else if (*p != '\'')
            break;
    }
    if (*p == '*') {
        ++p;
        c.width = va_arg(args.list, int);
        if (c.width < 0) {
            c.leftAlign = true;
            c.width = c.width == INT_MIN ? INT_MAX : -c.width;
        }
    } else {
        c.width = ReadCount(p);
    }
    if (*p == '.') {
        ++p;
        if (*p == '*') {
            ++p;
            const int precision = va_arg(args.list, int);
            c.precision = precision < 0 ? -1 : precision;
        } else {
            c.precision = ReadCount(p);
        }
    }
    for (const char* length : kLengths) {
        const size_t n = std::strlen(length);
        if (std::strncmp(p, length, n) == 0) {
            std::memcpy(c.length, length, n + 1);
            p += n;
            break;
        }
    }
    if (!*p || !std::strchr("diouxXcCsSpnaAeEfFgG", *p))
        return false;
    c.type = *p++;
    return true;
}

// Lays out one field: the sign and prefix, zeros, the body, filled to the width with
// blanks before or after it, or with zeros after the prefix where zeroFill allows.
void AppendField(std::string& out, const Conversion& c, const char* prefix, size_t zeros, const char* body,
                 size_t bodyLength, bool zeroFill)
{
    const size_t prefixLength = std::strlen(prefix);
    const size_t length = prefixLength + zeros + bodyLength;
    const size_t fill = size_t(c.width) > length ? size_t(c.width) - length : 0;
    zeroFill = zeroFill && c.zeroFill && !c.leftAlign;
    if (!c.leftAlign && !zeroFill)
        out.append(fill, ' ');
    out.append(prefix, prefixLength);
    out.append(zeros + (zeroFill ? fill : 0), '0');
    out.append(body, bodyLength);
    if (c.leftAlign)
        out.append(fill, ' ');
}

// Digits of a whole number in a base, written backwards from the end of the buffer.
char* WriteDigits(char* end, unsigned long long value, unsigned base, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        *--end = digits[value % base];
        value /= base;
    } while (value);
    return end;
}

// A whole number as the runtime writes it, with its quirks: a space flag also signs %u,
// and "%#.0o" of zero writes nothing at all.
void AppendWhole(std::string& out, const Conversion& c, unsigned long long magnitude, bool negative)
{
    const bool isSigned = c.type == 'd' || c.type == 'i';
    char prefix[3] = {};
    if (negative)
        prefix[0] = '-';
    else if (isSigned && c.plus)
        prefix[0] = '+';
    else if ((isSigned || c.type == 'u') && c.space)
        prefix[0] = ' ';
    const unsigned base = c.type == 'o' ? 8 : c.type == 'x' || c.type == 'X' || c.type == 'p' ? 16 : 10;
    if (base == 16 && c.alternate && magnitude != 0) {
        prefix[0] = '0';
        prefix[1] = c.type == 'X' ? 'X' : 'x';
    }
    char buffer[24];
    char* end = buffer + sizeof buffer;
    char* first = c.precision == 0 && magnitude == 0 ? end : WriteDigits(end, magnitude, base, c.type == 'X');
    const size_t count = size_t(end - first);
    size_t zeros = c.precision > 0 && size_t(c.precision) > count ? size_t(c.precision) - count : 0;
    if (base == 8 && c.alternate && magnitude != 0 && zeros == 0)
        zeros = 1;
    AppendField(out, c, prefix, zeros, first, count, c.precision < 0);
}

// A pointer: all eight digits when the conversion is bare, else as %x would write it.
void AppendPointer(std::string& out, Conversion c, const void* pointer)
{
    if (c.IsBare())
        c.precision = 2 * sizeof pointer;
    c.plus = c.space = false;
    AppendWhole(out, c, uintptr_t(pointer), false);
}

// Room for the digits of a floating conversion: on the stack for the sizes a display
// uses, on the heap beyond.
class DigitBuffer {
public:
    explicit DigitBuffer(size_t size)
    {
        if (size > sizeof m_small) {
            m_large.resize(size);
            m_data = &m_large[0];
            m_size = size;
        }
    }
    char* begin() { return m_data; }
    char* end() { return m_data + m_size; }

private:
    char m_small[400];
    std::string m_large;
    char* m_data = m_small;
    size_t m_size = sizeof m_small;
};

// The digits a conversion can need beyond its precision: the whole part of the largest
// long double, a point, an exponent.
constexpr size_t kLongDoubleDigitsBeyondPrecision = 4950;
constexpr size_t kDoubleDigitsBeyondPrecision = 330;

// The fields of a long double in the x87 format: a 64-bit significand with its leading
// bit, a 15-bit biased exponent (0 for subnormals, whose scale is that of 1).
struct LongDoubleFields {
    unsigned long long significand;
    int scale; // the power of two of the significand's leading bit

    explicit LongDoubleFields(long double value)
    {
        unsigned char bytes[sizeof(long double)] = {};
        std::memcpy(bytes, &value, 10);
        std::memcpy(&significand, bytes, 8);
        const int biased = (bytes[8] | bytes[9] << 8) & 0x7fff;
        scale = (biased == 0 ? 1 : biased) - 16383;
    }
};

// The exact decimal digits of a finite non-negative long double: value = 0.digits x
// 10^point. The significand is multiplied by the power of two, or by the power of five
// that turns the binary fraction into a decimal one, in base 10^9.
struct ExactDecimal {
    std::string digits; // no leading or trailing zeros; empty for zero
    long point = 0;

    explicit ExactDecimal(long double value)
    {
        const LongDoubleFields fields(value);
        unsigned long long significand = fields.significand;
        if (significand == 0)
            return;
        const int power = fields.scale - 63;
        constexpr unsigned kBase = 1000000000;
        std::vector<unsigned> limbs; // least significant first
        for (; significand; significand /= kBase)
            limbs.push_back(unsigned(significand % kBase));
        auto multiply = [&limbs](unsigned factor) {
            unsigned long long carry = 0;
            for (unsigned& limb : limbs) {
                carry += (unsigned long long)limb * factor;
                const unsigned long long high = carry / kBase; // one 64-bit division a limb
                limb = unsigned(carry - high * kBase);
                carry = high;
            }
            for (; carry; carry /= kBase)
                limbs.push_back(unsigned(carry % kBase));
        };
        for (int left = power; left > 0; left -= 29)
            multiply(1u << (left < 29 ? left : 29));
        for (int left = -power; left > 0; left -= 13) {
            unsigned factor = 1;
            for (int i = 0; i < (left < 13 ? left : 13); ++i)
                factor *= 5;
            multiply(factor);
        }
        digits = std::to_string(limbs.back());
        for (size_t i = limbs.size() - 1; i-- > 0;) {
            char limb[9];
            for (int d = 8; d >= 0; --d, limbs[i] /= 10)
                limb[d] = char('0' + limbs[i] % 10);
            digits.append(limb, 9);
        }
        point = long(digits.size()) + (power < 0 ? power : 0);
        digits.erase(digits.find_last_not_of('0') + 1);
    }

    // The first `keep` digits (zeros past the last), rounded to nearest with ties to even
    // on the ones dropped; one more digit when the rounding carries out of them.
    std::string Rounded(long keep) const
    {
        if (keep < 0)
            return std::string(); // below half of the last kept place
        std::string kept = digits.substr(0, size_t(keep));
        kept.append(size_t(keep) - kept.size(), '0');
        if (size_t(keep) >= digits.size())
            return kept;
        const char first = digits[size_t(keep)];
        const bool beyond = digits.size() > size_t(keep) + 1; // digits has no trailing zeros
        const bool odd = !kept.empty() && (kept.back() - '0') % 2;
        if (first < '5' || (first == '5' && !beyond && !odd))
            return kept;
        size_t i = kept.size();
        while (i > 0 && kept[i - 1] == '9')
            kept[--i] = '0';
        if (i == 0)
            kept.insert(kept.begin(), '1');
        else
            ++kept[i - 1];
        return kept;
    }
};

// Copies a text into the buffer; the end of what was written.
char* Put(char* p, const std::string& text)
{
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
}

// An exponent as the runtime writes it: a sign and at least two digits.
char* PutExponent(char* p, long exponent)
{
    *p++ = 'e';
    *p++ = exponent < 0 ? '-' : '+';
    const unsigned long magnitude = exponent < 0 ? 0ul - (unsigned long)exponent : (unsigned long)exponent;
    if (magnitude < 10)
        *p++ = '0';
    return std::to_chars(p, p + 24, magnitude).ptr;
}

// The fixed and scientific forms of a finite non-negative number with a precision, as
// std::to_chars writes them: for double by the standard library, for long double from its
// exact digits (the library's long double forms go through the runtime's printf, which
// reads the locale).
char* WriteFixed(char* first, char* last, double value, int precision)
{
    return std::to_chars(first, last, value, std::chars_format::fixed, precision).ptr;
}

char* WriteScientific(char* first, char* last, double value, int precision)
{
    return std::to_chars(first, last, value, std::chars_format::scientific, precision).ptr;
}

char* WriteFixed(char* first, char*, long double value, int precision)
{
    const ExactDecimal exact(value);
    std::string whole = exact.Rounded(exact.point + precision);
    if (whole.size() <= size_t(precision))
        whole.insert(0, size_t(precision) + 1 - whole.size(), '0');
    char* p = Put(first, whole.substr(0, whole.size() - size_t(precision)));
    if (precision > 0) {
        *p++ = '.';
        p = Put(p, whole.substr(whole.size() - size_t(precision)));
    }
    return p;
}

char* WriteScientific(char* first, char*, long double value, int precision)
{
    const ExactDecimal exact(value);
    std::string digits = exact.digits.empty() ? std::string(size_t(precision) + 1, '0') : exact.Rounded(precision + 1);
    long exponent = exact.digits.empty() ? 0 : exact.point - 1;
    if (digits.size() > size_t(precision) + 1) {
        digits.pop_back();
        ++exponent;
    }
    char* p = first;
    *p++ = digits[0];
    if (precision > 0) {
        *p++ = '.';
        p = Put(p, digits.substr(1));
    }
    return PutExponent(p, exponent);
}

// The exponent of a scientific form written from first to last.
long ExponentOf(const char* first, const char* last)
{
    const char* e = std::find(first, last, 'e');
    long exponent = 0;
    std::from_chars(e + (e[1] == '+' ? 2 : 1), last, exponent);
    return exponent;
}

// The digits of a finite non-negative number for an e, f or g conversion, into the buffer;
// the end of what was written.
template <typename T>
char* WriteDecimal(char* first, char* last, const Conversion& c, T value)
{
    const char type = char(c.type | 0x20);
    const int precision = c.precision < 0 ? 6 : c.precision;
    char* end;
    bool scientific = type == 'e';
    int fraction = precision; // digits after the point
    if (type == 'f') {
        end = WriteFixed(first, last, value, precision);
    } else if (type == 'e') {
        end = WriteScientific(first, last, value, precision);
    } else {
        // %g: scientific with P significant digits unless the exponent X of that form
        // lies in [-4, P), then fixed with P - 1 - X decimals; trailing zeros dropped
        // unless '#'.
        const int significant = precision == 0 ? 1 : precision;
        end = WriteScientific(first, last, value, significant - 1);
        const long exponent = ExponentOf(first, end);
        scientific = exponent < -4 || exponent >= significant;
        fraction = scientific ? significant - 1 : int(significant - 1 - exponent);
        if (!scientific)
            end = WriteFixed(first, last, value, fraction);
    }
    char* exponentAt = scientific ? std::find(first, end, 'e') : end;
    if (type == 'g' && !c.alternate && fraction > 0) {
        char* cut = exponentAt;
        while (cut[-1] == '0')
            --cut;
        if (cut[-1] == '.')
            --cut;
        end = std::copy(exponentAt, end, cut);
        exponentAt = cut;
    } else if (c.alternate && fraction == 0) {
        std::copy_backward(exponentAt, end, end + 1);
        *exponentAt = '.';
        ++end;
    }
    return end;
}

// The hex digits of a finite number's magnitude as the runtime writes them: for double a
// leading 1 (0 when subnormal) and 13 fraction digits; for long double the significand's
// top four bits and 15 fraction digits, the exponent lowered by 3. A precision rounds the
// fraction half up; a carry out of the leading digit of a double stays there ("0x2.0p+0"),
// one out of a long double's starts again from 1 with the exponent raised by 4.
struct HexParts {
    unsigned lead = 0;
    unsigned long long fraction = 0;
    int fractionDigits = 0;
    int exponent = 0;
    bool renormalize = false;
};

HexParts HexPartsOf(double value)
{
    unsigned long long bits;
    std::memcpy(&bits, &value, sizeof bits);
    const int biased = int(bits >> 52) & 0x7ff;
    HexParts parts;
    parts.fraction = bits & ((1ull << 52) - 1);
    parts.fractionDigits = 13;
    if (biased != 0 || parts.fraction != 0) {
        parts.lead = biased != 0;
        parts.exponent = (biased == 0 ? 1 : biased) - 1023;
    }
    return parts;
}

HexParts HexPartsOf(long double value)
{
    const LongDoubleFields fields(value);
    HexParts parts;
    parts.lead = unsigned(fields.significand >> 60);
    parts.fraction = fields.significand & ((1ull << 60) - 1);
    parts.fractionDigits = 15;
    parts.renormalize = true;
    if (fields.significand != 0)
        parts.exponent = fields.scale - 3;
    return parts;
}

template <typename T>
char* WriteHex(char* first, const Conversion& c, T value)
{
    HexParts parts = HexPartsOf(value);
    int digits = c.precision;
    if (digits < 0) {
        digits = parts.fractionDigits;
        while (digits > 0 && ((parts.fraction >> (4 * (parts.fractionDigits - digits))) & 0xf) == 0)
            --digits;
    } else if (digits < parts.fractionDigits) {
        const int dropped = 4 * (parts.fractionDigits - digits);
        const unsigned long long half = 1ull << (dropped - 1);
        const bool up = (parts.fraction & half) != 0;
        parts.fraction >>= dropped;
        if (up && ++parts.fraction >> (4 * digits)) {
            parts.fraction = 0;
            if (++parts.lead == 16 && parts.renormalize) {
                parts.lead = 1;
                parts.exponent += 4;
            }
        }
        parts.fraction <<= dropped;
    }
    const char* hex = c.IsUpper() ? "0123456789ABCDEF" : "0123456789abcdef";
    char* p = first;
    *p++ = hex[parts.lead];
    if (digits > 0 || c.alternate)
        *p++ = '.';
    for (int i = 0; i < digits; ++i)
        *p++ = i < parts.fractionDigits ? hex[(parts.fraction >> (4 * (parts.fractionDigits - 1 - i))) & 0xf] : '0';
    *p++ = c.IsUpper() ? 'P' : 'p';
    if (parts.exponent >= 0)
        *p++ = '+';
    return std::to_chars(p, p + 8, parts.exponent).ptr;
}

// A floating conversion: sign, "0x" for hex, the digits or the runtime's spelling of an
// infinity or a NaN (whose sign it never writes), filled to the width.
template <typename T>
void AppendFloating(std::string& out, const Conversion& c, T value)
{
    const bool finite = std::isfinite(value);
    char prefix[4] = {};
    char* p = prefix;
    if (std::signbit(value) && !std::isnan(value))
        *p++ = '-';
    else if (c.plus)
        *p++ = '+';
    else if (c.space)
        *p++ = ' ';
    const bool hex = c.type == 'a' || c.type == 'A';
    if (hex && finite) {
        *p++ = '0';
        *p++ = c.IsUpper() ? 'X' : 'x';
    }
    if (!finite) {
        const char* spelling = std::isnan(value) ? (c.IsUpper() ? "NAN" : "nan") : (c.IsUpper() ? "INF" : "inf");
        AppendField(out, c, prefix, 0, spelling, 3, false);
        return;
    }
    const T magnitude = std::fabs(value);
    const size_t precision = c.precision < 0 ? 6 : size_t(c.precision);
    const bool isDouble = std::is_same<T, double>::value;
    DigitBuffer buffer(precision + (isDouble ? kDoubleDigitsBeyondPrecision : kLongDoubleDigitsBeyondPrecision));
    char* end = hex ? WriteHex(buffer.begin(), c, magnitude) : WriteDecimal(buffer.begin(), buffer.end(), c, magnitude);
    if (c.IsUpper())
        std::transform(buffer.begin(), end, buffer.begin(), [](char ch) { return ch == 'e' ? 'E' : ch; });
    AppendField(out, c, prefix, 0, buffer.begin(), size_t(end - buffer.begin()), true);
}

// A narrow text or character: the zero flag and a sign mean nothing to it.
void AppendText(std::string& out, const Conversion& c, const char* text, size_t length)
{
    AppendField(out, c, "", 0, text, length, false);
}

// What the runtime makes of a wide text or character (in the host's code page), filled
// here. False when it cannot convert it.
template <typename T>
bool AppendWide(std::string& out, Conversion c, T value)
{
    if (c.precision > kLargestFieldCount)
        c.precision = -1; // no wide text is that long
    const std::string spec = c.Spec();
    const int length = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (length < 0)
        return false;
    std::string text(size_t(length) + 1, '\0');
    std::snprintf(&text[0], text.size(), spec.c_str(), value);
    AppendText(out, c, text.data(), size_t(length));
    return true;
}

bool AppendConversion(std::string& out, const Conversion& c, Arguments& args)
{
    if (c.IsFloating()) {
        if (c.Is("L"))
            AppendFloating(out, c, va_arg(args.list, long double));
        else
            AppendFloating(out, c, va_arg(args.list, double));
        return true;
    }
    switch (c.type) {
    case 'n':
        va_arg(args.list, void*); // never written
        return true;
    case 'p':
        AppendPointer(out, c, va_arg(args.list, void*));
        return true;
    case 's':
    case 'S':
        if (c.IsWide())
            return AppendWide(out, c, va_arg(args.list, const wchar_t*));
        else {
            const char* text = va_arg(args.list, const char*);
            if (!text)
                text = "(null)";
            const size_t length = c.precision < 0 ? std::strlen(text) : strnlen(text, size_t(c.precision));
            AppendText(out, c, text, length);
            return true;
        }
    case 'c':
    case 'C':
        if (c.IsWide())
            return AppendWide(out, c, wint_t(va_arg(args.list, int)));
        else {
            const char ch = char(va_arg(args.list, int));
            AppendText(out, c, &ch, 1);
            return true;
        }
    case 'd':
    case 'i': {
        long long value = c.IsLongLong() ? va_arg(args.list, long long) : va_arg(args.list, int);
        if (c.Is("hh"))
            value = (signed char)value;
        else if (c.Is("h"))
            value = short(value);
        const unsigned long long magnitude = value < 0 ? 0ull - (unsigned long long)value : (unsigned long long)value;
        AppendWhole(out, c, magnitude, value < 0);
        return true;
    }
    default: { // o, u, x, X
        unsigned long long value = c.IsLongLong() ? va_arg(args.list, unsigned long long) : va_arg(args.list, unsigned);
        if (c.Is("hh"))
            value = (unsigned char)value;
        else if (c.Is("h"))
            value = (unsigned short)value;
        AppendWhole(out, c, value, false);
        return true;
    }
    }
}

// ---- Reading ----

// Past the leading blanks and the sign of a number.
const char* SkipBlanksAndSign(const char* p, bool& negative)
{
    while (IsBlank(*p))
        ++p;
    negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    return p;
}

const char* SkipDigits(const char* p)
{
    while (IsDigit(*p))
        ++p;
    return p;
}
}

std::string FormatCText(const char* format, va_list list)
{
    std::string out;
    if (!format)
        return out;
    Arguments args;
    va_copy(args.list, list);
    bool ok = true;
    for (const char* p = format; *p && ok;) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            out.append(p);
            break;
        }
        out.append(p, size_t(percent - p));
        p = percent + 1;
        if (*p == '%') {
            out += '%';
            ++p;
            continue;
        }
        Conversion c;
        if (ReadConversion(p, args, c))
            ok = !c.TooLarge() && AppendConversion(out, c, args);
        else if (*p)
            out.append(percent, size_t(p - percent)); // not a conversion: kept as written
        // A conversion cut short by the end of the format writes nothing, as in the runtime.
    }
    va_end(args.list);
    if (!ok)
        out.clear();
    return out;
}

// The grammar is scanned here and only the digits, point and exponent it admits are
// converted, so the host's locale (its decimal point, its blanks) plays no part and
// nothing the runtime's conversion also takes (hex, inf, nan) gets in. fast_float rounds
// to the nearest double with integer and SSE arithmetic whatever precision the host left
// the x87 unit at, gives an infinity above the range and zero below it.
double TextToDouble(const char* text)
{
    if (!text)
        return 0.0;
    bool negative = false;
    const char* p = SkipBlanksAndSign(text, negative);
    const char* start = p;
    const char* afterDigits = SkipDigits(p);
    bool anyDigit = afterDigits != p;
    p = afterDigits;
    if (*p == '.') {
        const char* fraction = SkipDigits(p + 1);
        anyDigit = anyDigit || fraction != p + 1;
        p = fraction;
    }
    if (!anyDigit)
        return 0.0;
    // An exponent counts only with a digit: "1e" and "1e+" read as 1.
    if (*p == 'e' || *p == 'E') {
        const char* q = p + 1;
        if (*q == '+' || *q == '-')
            ++q;
        if (IsDigit(*q))
            p = SkipDigits(q);
    }
    double value = 0.0;
    fast_float::from_chars(start, p, value);
    return negative ? -value : value;
}

int TextToInt(const char* text)
{
    if (!text)
        return 0;
    bool negative = false;
    const char* p = SkipBlanksAndSign(text, negative);
    // Past 2^31 the number is out of range either way; the sum stays bounded.
    long long value = 0;
    for (; IsDigit(*p); ++p)
        if (value <= (1LL << 31))
            value = value * 10 + (*p - '0');
    if (negative)
        value = -value;
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : int(value);
}
