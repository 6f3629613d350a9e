#include "platform/NumberText.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// The blanks of the C locale; a host's code page may count more bytes as blanks.
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// ---- Formatting ----

// The arguments, walked across the conversions.
struct Arguments {
    va_list list;
};

// One conversion: "%[flags][width][.precision][length]type".
struct Conversion {
    std::string flags; // as written, less '-', '0' and the grouping flag
    bool leftAlign = false;
    bool zeroFill = false;
    int width = 0;
    int precision = -1; // none given
    std::string length;
    char type = 0;

    bool IsFloating() const { return type && std::strchr("aAeEfFgG", type); }
    bool IsHex() const { return type == 'a' || type == 'A'; }
    bool IsWide() const { return type == 'S' || type == 'C' || ((type == 's' || type == 'c') && length == "l"); }
    // Eight-byte integers on this target; the others are passed as int.
    bool IsLongLong() const { return length == "ll" || length == "I64" || length == "j" || length == "L"; }

    // The conversion for the runtime, with a resolved '*' and the length it is passed with.
    std::string Spec(bool withWidth, const std::string& passedLength) const
    {
        std::string spec = "%" + flags;
        if (withWidth && leftAlign)
            spec += '-';
        if (withWidth && zeroFill)
            spec += '0';
        if (withWidth && width > 0)
            spec += std::to_string(width);
        if (precision >= 0)
            spec += "." + std::to_string(precision);
        return spec + passedLength + type;
    }
};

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
        else if (*p == '+' || *p == ' ' || *p == '#')
            c.flags += *p;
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
            c.length = length;
            p += n;
            break;
        }
    }
    if (!*p || !std::strchr("diouxXcCsSpnaAeEfFgG", *p))
        return false;
    c.type = *p++;
    return true;
}

// What the runtime makes of one conversion and its value, added to the text.
template <typename T>
bool AppendRuntimeText(std::string& out, const std::string& spec, T value)
{
    const int length = std::snprintf(nullptr, 0, spec.c_str(), value);
    if (length < 0)
        return false;
    const size_t at = out.size();
    out.resize(at + size_t(length) + 1);
    std::snprintf(&out[at], size_t(length) + 1, spec.c_str(), value);
    out.resize(at + size_t(length));
    return true;
}

// The bytes of a sign (or the blank in its place) and of the "0x" of a hex number.
size_t SignAndPrefixLength(const std::string& text, bool hex)
{
    size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-' || text[i] == ' '))
        ++i;
    if (hex && i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X'))
        i += 2;
    return i;
}

// Turns the decimal point of one floating conversion, whatever the host's locale made it
// (one byte or several), into '.': it is what stands between the leading digits and the
// fraction, the exponent or the end. An infinity or a NaN has none.
void UseCDecimalPoint(std::string& text, bool hex)
{
    auto isDigit = [hex](char ch) { return hex ? IsHexDigit(ch) : IsDigit(ch); };
    const char exponent = hex ? 'p' : 'e';
    size_t i = SignAndPrefixLength(text, hex);
    const size_t lead = i;
    while (i < text.size() && isDigit(text[i]))
        ++i;
    if (i == lead)
        return;
    const size_t point = i;
    while (i < text.size() && !isDigit(text[i]) && (text[i] | 0x20) != exponent)
        ++i;
    if (i > point)
        text.replace(point, i - point, ".");
}

// Fills to the width as the runtime does: blanks after a left-aligned text; zeros after the
// sign and the hex prefix when asked for and the number is finite; blanks before otherwise.
void FillToWidth(std::string& text, const Conversion& c)
{
    if (c.width <= 0 || text.size() >= size_t(c.width))
        return;
    const size_t fill = size_t(c.width) - text.size();
    if (c.leftAlign) {
        text.append(fill, ' ');
        return;
    }
    const size_t body = SignAndPrefixLength(text, c.IsHex());
    if (c.zeroFill && body < text.size() && IsHexDigit(text[body]))
        text.insert(body, fill, '0');
    else
        text.insert(0, fill, ' ');
}

// A floating conversion: the runtime's digits without the width, then the C form.
template <typename T>
bool AppendFloatingText(std::string& out, const Conversion& c, T value)
{
    std::string text;
    if (!AppendRuntimeText(text, c.Spec(false, c.length == "L" ? "L" : ""), value))
        return false;
    UseCDecimalPoint(text, c.IsHex());
    FillToWidth(text, c);
    out += text;
    return true;
}

bool AppendConversion(std::string& out, const Conversion& c, Arguments& args)
{
    if (c.IsFloating()) {
        if (c.length == "L")
            return AppendFloatingText(out, c, va_arg(args.list, long double));
        return AppendFloatingText(out, c, va_arg(args.list, double));
    }
    switch (c.type) {
    case 'n':
        va_arg(args.list, void*); // never written
        return true;
    case 'p':
        return AppendRuntimeText(out, c.Spec(true, ""), va_arg(args.list, void*));
    case 's':
    case 'S':
        if (c.IsWide())
            return AppendRuntimeText(out, c.Spec(true, c.length), va_arg(args.list, const wchar_t*));
        return AppendRuntimeText(out, c.Spec(true, c.length), va_arg(args.list, const char*));
    case 'c':
    case 'C':
        return AppendRuntimeText(out, c.Spec(true, c.length), va_arg(args.list, int));
    case 'd':
    case 'i':
        if (c.IsLongLong())
            return AppendRuntimeText(out, c.Spec(true, "ll"), va_arg(args.list, long long));
        return AppendRuntimeText(out, c.Spec(true, c.length == "hh" || c.length == "h" ? c.length : ""),
                                 va_arg(args.list, int));
    default: // o, u, x, X
        if (c.IsLongLong())
            return AppendRuntimeText(out, c.Spec(true, "ll"), va_arg(args.list, unsigned long long));
        return AppendRuntimeText(out, c.Spec(true, c.length == "hh" || c.length == "h" ? c.length : ""),
                                 va_arg(args.list, unsigned));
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

// The power of ten of the first non-zero digit of a number the grammar admitted, with its
// exponent; beyond a few thousand either way it only tells too large from too small.
long DecimalOrder(const char* p, const char* end)
{
    constexpr long kFar = 100000;
    while (p < end && *p == '0')
        ++p;
    long order = 0;
    while (p < end && IsDigit(*p)) {
        ++p;
        if (order < kFar)
            ++order;
    }
    if (order == 0 && p < end && *p == '.') {
        ++p;
        while (p < end && *p == '0' && order > -kFar) {
            ++p;
            --order;
        }
    }
    while (p < end && *p != 'e' && *p != 'E')
        ++p;
    if (p == end)
        return order;
    ++p;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    long exponent = 0;
    for (; p < end && exponent < kFar; ++p)
        exponent = exponent * 10 + (*p - '0');
    return negative ? order - exponent : order + exponent;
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
            ok = AppendConversion(out, c, args);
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
// nothing the runtime's conversion also takes (hex, inf, nan) gets in.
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
    const std::from_chars_result result = std::from_chars(start, p, value);
    if (result.ec == std::errc::result_out_of_range)
        value = DecimalOrder(start, p) > 0 ? HUGE_VAL : 0.0;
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
