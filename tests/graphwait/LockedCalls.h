// Calls that wait for another thread, made while the calling thread holds the engine lock:
// this program's imports of the system's thread starts, joins and waits, sleeps and
// cross-thread window messages are pointed at functions that note every call made with the
// engine lock held (a wait with a time-out of 0 and a message to a window of the calling
// thread do not count) and go on to the system's own. What is noted while a watch lives is
// what the watch reports: the function, how often, and the address it was called from first.
#pragma once
#include <string>
#include <vector>

class LockedCallWatch {
public:
    LockedCallWatch();
    ~LockedCallWatch();
    LockedCallWatch(const LockedCallWatch&) = delete;
    LockedCallWatch& operator=(const LockedCallWatch&) = delete;
    // Whether the imports could be pointed at the notes (at least the thread start and the
    // single wait must be imported).
    bool Installed() const;
    // "WaitForSingleObject: 12 calls, first from 0x00456789", one line per function.
    std::vector<std::string> Found() const;
};
