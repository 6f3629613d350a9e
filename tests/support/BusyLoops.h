// A CPU load that a race test starts itself: threads that spin at normal priority until the
// load goes, so that the threads under test are pre-empted at arbitrary points, as on a
// busy machine.
#pragma once
#include <atomic>
#include <thread>
#include <vector>

class BusyLoops {
public:
    // One spinning thread per count (a dozen by default, as beside a busy host).
    explicit BusyLoops(int count = 12);
    ~BusyLoops();
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

private:
    std::atomic<bool> m_running{true};
    std::vector<std::thread> m_threads;
};
