// A steady clock for the thread tests, and a watchdog that ends the program when a case has
// not let it go in time: threads that wait on each other never come back to fail a test, so
// the case fails with a line that says what hung instead of hanging the run.
#pragma once
#include <windows.h>

#include <functional>
#include <string>

// Milliseconds from a fixed point, from the performance counter.
double NowMs();

class Watchdog {
public:
    // After ms without being let go, writes the report's text to the error output and ends
    // the program with the exit code.
    Watchdog(DWORD ms, std::function<std::string()> report, UINT exitCode = 3);
    // The same with a fixed text: "deadlock: <what> did not end in <ms> ms".
    Watchdog(DWORD ms, const char* what, UINT exitCode = 3);
    ~Watchdog();
    Watchdog(const Watchdog&) = delete;
    Watchdog& operator=(const Watchdog&) = delete;

private:
    static DWORD WINAPI Watch(void* self);

    DWORD m_ms;
    std::function<std::string()> m_report;
    UINT m_exitCode;
    HANDLE m_done;
    HANDLE m_thread;
};
