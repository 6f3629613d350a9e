// What the fuzz loops share: the byte mutations, the input under test, and the reports of
// a crash or a hang, which save that input beside the program and end it (exit codes 3 and
// 4). A program defines the name pattern of a saved input ("%s" the kind, "%ld" the
// iteration), installs OnCrash as its unhandled-exception filter and runs Watchdog on a
// thread of its own, with g_started set to the tick count while an input is under test.
#pragma once
#include <windows.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>
#include <vector>
#include "engine/Inst.h"
#include "platform/App.h"
#include "platform/MessageBox.h"

extern const char* const kSavedInputPattern;

inline const DWORD kHangMilliseconds = 10000;
inline std::vector<BYTE> g_current;
inline std::atomic<long> g_iteration{0};
inline std::atomic<DWORD> g_started{0};
inline std::atomic<bool> g_done{false};

inline void SaveInput(const char* what)
{
    char name[64];
    std::snprintf(name, sizeof name, kSavedInputPattern, what, long(g_iteration));
    if (FILE* f = std::fopen(name, "wb")) {
        std::fwrite(g_current.data(), 1, g_current.size(), f);
        std::fclose(f);
    }
    std::printf("input saved as %s (%u bytes)\n", name, unsigned(g_current.size()));
    std::fflush(stdout);
}

inline LONG WINAPI OnCrash(EXCEPTION_POINTERS* info)
{
    std::printf("CRASH at iteration %ld: exception 0x%08lX at %p\n", long(g_iteration),
                info->ExceptionRecord->ExceptionCode, info->ExceptionRecord->ExceptionAddress);
    SaveInput("crash");
    ExitProcess(3);
    return EXCEPTION_EXECUTE_HANDLER;
}

inline DWORD WINAPI Watchdog(void*)
{
    while (!g_done) {
        Sleep(500);
        DWORD started = g_started;
        if (started && GetTickCount() - started > kHangMilliseconds) {
            std::printf("HANG at iteration %ld\n", long(g_iteration));
            SaveInput("hang");
            ExitProcess(4);
        }
    }
    return 0;
}

// The message boxes the loaded input makes the engine show: counted, and answered with Yes
// where one asks, OK otherwise.
inline std::atomic<long> g_messages{0};
inline int AnswerMessage(const char*, UINT type)
{
    ++g_messages;
    const UINT buttons = type & 0x0F;
    return buttons == MB_YESNO || buttons == MB_YESNOCANCEL ? IDYES : IDOK;
}

// The start of a loop's process: message boxes answered, a crash reported with its input,
// the application object attached as the library's load attaches it.
inline void StartFuzzProcess()
{
    SetMessageBoxHook(&AnswerMessage);
    SetUnhandledExceptionFilter(&OnCrash);
    AfxDllProcessAttach(GetModuleHandleA(nullptr));
}

// Components the input left alive, counted from `before`: reported with the input saved.
// True when there were some.
inline bool ReportComponentsLeftAlive(int before)
{
    const int alive = int(LiveComponentCount) - before;
    if (alive == 0)
        return false;
    std::printf("LEAK at iteration %ld: %d components left alive\n", long(g_iteration), alive);
    SaveInput("leak");
    return true;
}

inline const BYTE kInteresting[] = {0x00, 0x01, 0x02, 0x03, 0x7F, 0x80, 0xFE, 0xFF};

inline void Mutate(std::vector<BYTE>& data, std::mt19937& rng)
{
    auto pick = [&](size_t n) { return n ? size_t(rng() % n) : 0; };
    const int steps = 1 + int(rng() % 4);
    for (int s = 0; s < steps; ++s) {
        switch (rng() % 7) {
        case 0: // flip a bit
            if (!data.empty())
                data[pick(data.size())] ^= BYTE(1u << (rng() % 8));
            break;
        case 1: // an interesting byte
            if (!data.empty())
                data[pick(data.size())] = kInteresting[rng() % sizeof kInteresting];
            break;
        case 2: // a random byte
            if (!data.empty())
                data[pick(data.size())] = BYTE(rng());
            break;
        case 3: // cut the end
            data.resize(pick(data.size() + 1));
            break;
        case 4: { // insert bytes
            size_t at = pick(data.size() + 1);
            size_t n = 1 + pick(8);
            std::vector<BYTE> extra(n);
            for (BYTE& b : extra)
                b = rng() % 2 ? kInteresting[rng() % sizeof kInteresting] : BYTE(rng());
            data.insert(data.begin() + at, extra.begin(), extra.end());
            break;
        }
        case 5: { // delete a range
            if (data.empty())
                break;
            size_t at = pick(data.size());
            size_t n = 1 + pick(std::min<size_t>(16, data.size() - at));
            data.erase(data.begin() + at, data.begin() + std::min(data.size(), at + n));
            break;
        }
        case 6: { // repeat a range
            if (data.empty())
                break;
            size_t at = pick(data.size());
            size_t n = 1 + pick(std::min<size_t>(32, data.size() - at));
            std::vector<BYTE> copy(data.begin() + at, data.begin() + std::min(data.size(), at + n));
            data.insert(data.begin() + pick(data.size() + 1), copy.begin(), copy.end());
            break;
        }
        }
    }
}
