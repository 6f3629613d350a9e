// A host thread that keeps switching the C locale of the runtime that the plug-in shares
// with it (setlocale LC_ALL) through three decimal-comma locales and the C locale, as fast
// as it can, for as long as the object lives; the locale before comes back when it goes.
#pragma once
#include <atomic>
#include <chrono>
#include <thread>

class SwitchingLocale {
public:
    // The locales the thread cycles through, in order.
    static constexpr const char* kLocales[] = {"German_Germany.1252", "C", "French_France.1252",
                                               "Russian_Russia.1251"};

    // Empty when every locale of the cycle exists and each decimal-comma one really writes
    // 0.5 as "0,500000"; otherwise what is missing. Call it before any switching starts.
    static const char* MissingLocale();

    SwitchingLocale();
    ~SwitchingLocale();
    SwitchingLocale(const SwitchingLocale&) = delete;
    SwitchingLocale& operator=(const SwitchingLocale&) = delete;

    // The switches made so far.
    long Switches() const { return m_switches.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_switches{0};
    char m_previous[256] = {};
    std::thread m_thread;
};

// Runs step() over and over until it answers false or the time is up; the runs it made.
template <typename Step>
long RepeatFor(std::chrono::milliseconds time, Step step)
{
    const auto end = std::chrono::steady_clock::now() + time;
    long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        ++runs;
        if (!step())
            break;
    }
    return runs;
}
