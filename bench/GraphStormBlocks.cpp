// The host's processReplacing blocks while a host parameter storms a chain of graph
// components: an instance made through the entry point, an audio thread paced in real time
// (one block per period at 44,100 Hz, timed by QueryPerformanceCounter, at time-critical
// priority), a thread that sets the parameter every 1 to 3 ms, and, in the rows that say so,
// the editor open on a visible window, repainted every 20 ms and taking the redraws that the
// graphs ask for. The schematic (tests/support/WorkerPanelSchematics.h): the parameter sets the
// start of a section that feeds seven worker components and two DrawGraphs, or the same
// sections without workers, with a DrawText and a DrawEdit on the panel, and in the rows that
// say so a section of 2^21 points behind the parameter (with workers, a Norm behind it).
//
// For 64, 256 and 1,024 frames each row prints the median and the worst block, how many blocks
// passed their period, and the worst block over the first row's (no workers, no editor, no long
// section). It asserts nothing about time.
// Run under Wine with a display: wine bench_GraphStormBlocks.exe [SECONDS_PER_ROW [FRAMES...]]
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>
#include <windows.h>
#include "catalogue/Registration.h"
#include "engine/wiring/PluginEntry.h"
#include "platform/App.h"
#include "platform/MessageBox.h"
#include "platform/vst/AEffect.h"
#include "tests/support/WorkerPanelSchematics.h"
#include "tests/support/SchematicArchive.h"

namespace {

constexpr double kRate = 44100.0;
constexpr double kRepaintSeconds = 0.020;
constexpr double kIdleSeconds = 0.050;

double Now()
{
    LARGE_INTEGER frequency, now;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

VstIntPtr VSTCALLBACK Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// Takes the messages waiting now, a few at most: redraws asked for during a paint come in
// faster than the paints that answer them before the mend, and the row must still end.
void Pump()
{
    MSG msg;
    for (int i = 0; i < 16 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// Waits until the time: sleeps while more than two milliseconds are left, then yields.
void WaitUntil(double when)
{
    for (double left = when - Now(); left > 0.0; left = when - Now()) {
        if (left > 0.002)
            Sleep(1);
        else
            SwitchToThread();
    }
}

struct Row {
    const char* name;
    bool workers;
    bool editor;
    bool big;
};

const Row kRows[] = {
    {"sections alone", false, false, false},
    {"+ seven workers", true, false, false},
    {"+ editor painting", false, true, false},
    {"+ 2^21-point section", false, false, true},
    {"workers, editor, 2^21 section", true, true, true},
};

struct Blocks {
    double median = 0, worst = 0;
    int past = 0, count = 0, sets = 0;
};

Blocks RunRow(const Row& row, int frames, double seconds)
{
    WorkerPanelOptions options;
    options.workers = row.workers;
    options.bigSection = row.big;
    options.textAndEdit = true;
    const WorkerPanel panel = BuildWorkerPanel(options);
    AEffect* effect = nullptr;
    {
        ScopedSchematicFile file(panel.archive);
        effect = RavelboxMain(&Host);
    }
    Blocks result;
    if (!effect) {
        std::printf("no instance\n");
        return result;
    }
    HWND host = nullptr;
    if (row.editor) {
        host = CreateWindowExA(0, "STATIC", "host", WS_POPUP | WS_VISIBLE, 0, 0, 700, 500, nullptr, nullptr, nullptr,
                               nullptr);
        effect->dispatcher(effect, effEditOpen, 0, 0, host, 0.0f);
        Pump();
    }
    std::atomic<bool> running{true};
    std::atomic<int> sets{0};
    const double period = double(frames) / kRate;
    std::vector<double> times;
    times.reserve(size_t(seconds / period) + 16);
    std::thread audio([&] {
        SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL);
        std::vector<float> left(static_cast<size_t>(frames)), right(static_cast<size_t>(frames));
        float* outputs[2] = {left.data(), right.data()};
        double next = Now();
        while (running) {
            const double t = Now();
            effect->processReplacing(effect, nullptr, outputs, frames);
            times.push_back(Now() - t);
            next += period;
            // A block past its period does not make the next ones run back to back.
            if (next < Now())
                next = Now();
            WaitUntil(next);
        }
    });
    std::thread parameter([&] {
        for (int i = 0; running; ++i) {
            effect->setParameter(effect, kWorkerPanelParameter, WorkerPanelParameter(i));
            ++sets;
            Sleep(DWORD(1 + i % 3));
        }
    });
    const double start = Now();
    double nextPaint = start, nextIdle = start;
    while (Now() - start < seconds) {
        if (row.editor && Now() >= nextPaint) {
            InvalidateRect(GetWindow(host, GW_CHILD), nullptr, FALSE);
            UpdateWindow(GetWindow(host, GW_CHILD));
            nextPaint = Now() + kRepaintSeconds;
        }
        if (Now() >= nextIdle) {
            effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
            nextIdle = Now() + kIdleSeconds;
        }
        Pump();
        Sleep(1);
    }
    running = false;
    audio.join();
    parameter.join();
    if (row.editor) {
        effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
        Pump();
    }
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
    if (host)
        DestroyWindow(host);
    if (times.empty())
        return result;
    result.count = int(times.size());
    result.sets = sets;
    for (double t : times)
        result.past += t > period;
    std::sort(times.begin(), times.end());
    result.median = times[times.size() / 2];
    result.worst = times.back();
    return result;
}

}  // namespace

int main(int argc, char** argv)
{
    AfxDllProcessAttach(GetModuleHandleA(nullptr));
    SetMessageBoxHook([](const char*, UINT) { return IDOK; });
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    timeBeginPeriod(1);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 4.0;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {64, 256, 1024};
    for (int frames : sizes) {
        std::printf("%d frames (period %.3f ms), %.1f s a row:\n", frames, 1e3 * frames / kRate, seconds);
        double reference = 0;
        for (const Row& row : kRows) {
            const Blocks b = RunRow(row, frames, seconds);
            if (&row == &kRows[0])
                reference = b.worst;
            std::printf("  %-31s median %7.3f ms  worst %8.3f ms  past period %5d of %6d  x%6.2f  (%d sets)\n",
                        row.name, b.median * 1e3, b.worst * 1e3, b.past, b.count,
                        reference > 0 ? b.worst / reference : 0.0, b.sets);
            std::fflush(stdout);
        }
    }
    timeEndPeriod(1);
    return 0;
}
