/*
 * The constructor starts a thread that waits on an event for the given time. The destructor sets
 * that event and joins the thread, so a scope left in time ends quietly; otherwise the thread
 * prints the report and terminates the process.
 */
#include "tests/support/Watchdog.h"

#include <cstdio>

double NowMs()
{
    static const LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    return 1000.0 * double(now.QuadPart) / double(frequency.QuadPart);
}

Watchdog::Watchdog(DWORD ms, std::function<std::string()> report, UINT exitCode)
    : m_ms(ms), m_report(std::move(report)), m_exitCode(exitCode), m_done(CreateEventA(nullptr, TRUE, FALSE, nullptr))
{
    // Watch reads the other members through this, so the thread starts only after the initializers
    // have set them.
    m_thread = CreateThread(nullptr, 0, &Watch, this, 0, nullptr);
}

Watchdog::Watchdog(DWORD ms, const char* what, UINT exitCode)
    : Watchdog(
          ms, [what, ms] { return "deadlock: " + std::string(what) + " did not end in " + std::to_string(ms) + " ms\n"; },
          exitCode)
{
}

Watchdog::~Watchdog()
{
    SetEvent(m_done);
    // The join comes before the handles close, because Watch may still be using m_done.
    WaitForSingleObject(m_thread, INFINITE);
    CloseHandle(m_thread);
    CloseHandle(m_done);
}

DWORD WINAPI Watchdog::Watch(void* self)
{
    auto* dog = static_cast<Watchdog*>(self);
    if (WaitForSingleObject(dog->m_done, dog->m_ms) == WAIT_OBJECT_0)
        return 0;
    const std::string report = dog->m_report();
    std::fputs(report.c_str(), stderr);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), dog->m_exitCode);
    return 0;
}
