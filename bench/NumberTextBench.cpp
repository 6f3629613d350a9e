// Times number texts as the editor and the host's parameter displays make them: the
// formatter through CString::Format beside the runtime's snprintf into a fixed buffer,
// with the heap blocks the library's strings take per text; then the reader of decimal
// texts, as edit boxes and converters read them, beside the runtime's strtod. Run under Wine:
// wine bench_NumberTextBench.exe
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include "platform/NumberText.h"
#include "platform/String.h"

namespace {
std::atomic<long> g_blocks{0};
}

// Counts the blocks std::string and the rest of the library take (CString's own buffer
// comes from malloc and is one block per text of more than nothing).
void* operator new(size_t size)
{
    ++g_blocks;
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace {

double Seconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) / double(frequency.QuadPart);
}

template <typename Step>
double NanosecondsPerCall(int calls, Step step)
{
    double best = 1e30;
    for (int run = 0; run < 5; ++run) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        for (int i = 0; i < calls; ++i)
            step(i);
        QueryPerformanceCounter(&end);
        const double ns = Seconds(start, end) * 1e9 / calls;
        best = ns < best ? ns : best;
    }
    return best;
}

volatile int g_sink;

template <typename T>
void Row(const char* format, T value, int calls)
{
    const double ours = NanosecondsPerCall(calls, [&](int i) {
        CString text;
        text.Format(format, value + T(i & 7));
        g_sink = g_sink + text.GetLength();
    });
    const double runtime = NanosecondsPerCall(calls, [&](int i) {
        char text[512];
        g_sink = g_sink + std::snprintf(text, sizeof text, format, value + T(i & 7));
    });
    const long before = g_blocks;
    {
        CString text;
        text.Format(format, value);
    }
    const long blocks = g_blocks - before;
    std::printf("%-8s formatter %8.0f ns   runtime snprintf %8.0f ns   ratio %5.2f   string blocks %ld\n", format, ours,
                runtime, ours / runtime, blocks);
}

volatile double g_read;

void ReadRow(const char* text, int calls)
{
    const double ours = NanosecondsPerCall(calls, [&](int) { g_read = g_read + TextToDouble(text); });
    const double runtime = NanosecondsPerCall(calls, [&](int) { g_read = g_read + std::strtod(text, nullptr); });
    std::printf("read %-24s reader %8.0f ns   runtime strtod %8.0f ns   ratio %5.2f\n", text, ours, runtime,
                ours / runtime);
}

}

int main()
{
    Row("%f", 0.5, 200000);
    Row("%.2f", -12.375, 200000);
    Row("%.0f", 440.0, 200000);
    Row("%6.0f", 20000.0, 200000);
    Row("%g", 0.25, 200000);
    Row("%e", 12345.678, 200000);
    Row("%d", 127, 200000);
    Row("%f", 1234567.125, 200000);
    Row("%Lf", 0.5L, 20000);
    ReadRow("0.500000", 200000);
    ReadRow("-12.375000", 200000);
    ReadRow("440", 200000);
    ReadRow("1234567.125000", 200000);
    ReadRow("0.1234567", 200000);
    ReadRow("6585918322371e15", 200000);
    ReadRow("2.2250738585072014e-308", 200000);
    return 0;
}
