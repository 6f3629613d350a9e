// Calls that wait for another thread, made while the calling thread holds the engine lock:
// this program's imports of the system's thread starts, waits, sleeps and cross-thread
// window messages are pointed at functions that note every call made with the engine lock
// held and go on to the system's own. A wait with a time-out of 0 and a message to a window
// of the calling thread do not count; a wait counts as a join when it waits for a thread.
// What is noted while a watch lives is what the watch reports: the function, how often, and
// the return addresses on the stack of its first call.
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
    // Thread starts, joins, sleeps and messages to other threads' windows: "CreateThread:
    // 12 calls, first at 0x00456789 < 0x00412345 < ...", one line per function.
    std::vector<std::string> Found() const;
    // Waits for other objects (events, semaphores: a lock of another thread's, which may be
    // held for a moment only), in the same form.
    std::vector<std::string> ObjectWaits() const;
};
