// Times the wavetables: what the library start-up builds (it runs inside the host's
// LoadLibrary, so it must stay short) and the sawtooth note tables the first sawtooth
// oscillator builds. Run under Wine: wine bench_WaveTablesBench.exe
#include <cstdio>
#include <windows.h>
#include "components/tables/WaveTables.h"

namespace {
double Milliseconds(LARGE_INTEGER from, LARGE_INTEGER to)
{
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return double(to.QuadPart - from.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

template <typename Step>
void Time(const char* what, int runs, Step step)
{
    double best = 1e30, total = 0.0;
    for (int i = 0; i < runs; ++i) {
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        step();
        QueryPerformanceCounter(&end);
        double ms = Milliseconds(start, end);
        total += ms;
        best = ms < best ? ms : best;
    }
    std::printf("%-40s best %8.2f ms, mean %8.2f ms over %d runs\n", what, best, total / runs, runs);
}
}

int main()
{
    Time("InitWaveTables (at library load)", 10, [] { InitWaveTables(); });
    Time("BuildNoteSawTables (first sawtooth)", 3, [] { BuildNoteSawTables(); });
    return 0;
}
