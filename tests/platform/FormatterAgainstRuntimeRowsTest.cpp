// Rows of the formatter that hosts' runtimes settle: a wide text's precision cuts it short
// and needs no bound, whatever its size, as a narrow text's does; and the long double size
// letter L before an integer conversion reads an int, as msvcrt (this toolchain's runtime)
// reads it, so later arguments stay in their places. Each row is checked against the text
// the runtime itself writes, taken from msvcrt.dll's own _vsnprintf.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>
#include <windows.h>
#include "tests/support/CText.h"

namespace {

using RuntimeFormatter = int(__cdecl*)(char*, size_t, const char*, va_list);

RuntimeFormatter MsvcrtFormatter()
{
    HMODULE msvcrt = GetModuleHandleA("msvcrt.dll");
    if (!msvcrt)
        msvcrt = LoadLibraryA("msvcrt.dll");
    return msvcrt ? reinterpret_cast<RuntimeFormatter>(GetProcAddress(msvcrt, "_vsnprintf")) : nullptr;
}

std::string Runtimes(const char* format, ...)
{
    static const RuntimeFormatter formatter = MsvcrtFormatter();
    if (!formatter)
        return "<no _vsnprintf in msvcrt.dll>";
    std::vector<char> buffer(4096);
    va_list args;
    va_start(args, format);
    const int n = formatter(buffer.data(), buffer.size() - 1, format, args);
    va_end(args);
    if (n < 0)
        return "<runtime's text longer than its buffer>";
    return std::string(buffer.data(), size_t(n));
}

struct Row {
    const char* format;
    std::string ours;
    std::string runtimes;
    const char* expected;
};

// One row: the same arguments through the formatter and through the runtime.
template <typename... Args>
Row Both(const char* expected, const char* format, Args... args)
{
    return {format, CText(format, args...), Runtimes(format, args...), expected};
}

void CheckRows(const std::vector<Row>& rows)
{
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(row.expected, row.runtimes) << "the runtime's own text";
        EXPECT_EQ(row.runtimes, row.ours);
    }
}

} // namespace

TEST(FormatterAgainstRuntimeRows, ATextsPrecisionNeedsNoBound)
{
    const wchar_t* wide = L"wide text";
    const char* narrow = "narrow text";
    CheckRows({
        Both("wide text", "%.1000001S", wide),
        Both("wide text", "%.1000001ls", wide),
        Both("wide text", "%.1000001lS", wide),
        Both("narrow text", "%.1000001s", narrow),
        Both("narrow text", "%.1000001hs", narrow),
        Both("narrow text", "%.1000001hS", narrow),
        Both("wide text|7", "%.1000001S|%d", wide, 7),
        Both("wide text", "%.2147483647S", wide),
        Both("wide", "%.4S", wide),
        Both("wi", "%.1000001S", L"wi"),
        Both("[]", "[%.1000001S]", L""),
    });
}

TEST(FormatterAgainstRuntimeRows, LongDoubleSizeBeforeAnIntegerReadsAnInt)
{
    CheckRows({
        Both("5|7", "%Ld|%d", 5, 7),
        Both("5|7", "%Li|%d", 5, 7),
        Both("5|7", "%Lu|%d", 5u, 7),
        Both("ff|7", "%Lx|%d", 255u, 7),
        Both("FF|7", "%LX|%d", 255u, 7),
        Both("17|7", "%Lo|%d", 15u, 7),
        Both("-5|7", "%Ld|%d", -5, 7),
        Both("  5|7|9", "%3Ld|%Ld|%d", 5, 7, 9),
        // The sizes that do read 8 bytes keep doing so.
        Both("5|7", "%lld|%d", 5LL, 7),
        Both("5|7", "%I64d|%d", 5LL, 7),
    });
}
