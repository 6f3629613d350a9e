/*
 * Starts the spinning threads in the constructor; the destructor clears the flag they poll before
 * joining them, or join would never return.
 */
#include "tests/support/BusyLoops.h"

BusyLoops::BusyLoops(int count)
{
    for (int i = 0; i < count; ++i)
        m_threads.emplace_back([this] {
            volatile unsigned spin = 0;
            while (m_running.load(std::memory_order_relaxed))
                spin = spin + 1;
        });
}

BusyLoops::~BusyLoops()
{
    m_running = false;
    for (std::thread& thread : m_threads)
        thread.join();
}
