#include "components/InstConvStringToFloat.h"

#include <cfloat>
#include <charconv>
#include "engine/InstInput.h"
#include "engine/InstOutput.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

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

// The decimal number that starts the text. The grammar is scanned here and only the digits,
// point and exponent it admits are converted, so the process's locale (its decimal point)
// plays no part and nothing the standard conversion also takes (hex, inf, nan) gets in.
float ReadDecimal(const char* text)
{
    const char* p = text;
    while (IsBlank(*p))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';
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
        return 0.0f;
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
    // Too small for a double gives 0; too large the largest float, never an infinity.
    if (result.ec == std::errc::result_out_of_range)
        value = DecimalOrder(start, p) > 0 ? double(FLT_MAX) : 0.0;
    if (value > double(FLT_MAX))
        value = double(FLT_MAX);
    return float(negative ? -value : value);
}

}

void CInstConvStringToFloat::LoadBin(CArchive& ar) { LoadGenericRecord(ar); }
void CInstConvStringToFloat::SaveBin(CArchive& ar) { SaveGenericRecord(ar, kTypeId); }

float CInstConvStringToFloat::GetFloat(UINT, int)
{
    const CString text = GetInput(0) ? GetInput(0)->GetString() : CString();
    return ReadDecimal(text.GetString());
}

void CInstConvStringToFloat::TriggerId(CInst* sender, UINT stamp, int)
{
    if (CInstOutput* out = GetOutput(0))
        out->TriggerId(sender, stamp);
}
