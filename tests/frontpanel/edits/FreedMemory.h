// Freed memory that shows when something reads it. While a FreedMemoryWatch lives, every
// block that operator delete or delete[] frees is filled with 0xFF bytes, which read as a
// NaN float and as an address nothing owns, and is held back from the heap until the watch
// ends: a routine that reads it after the free finds the pattern, not what the heap put
// there next. This program's global operator delete is replaced for it.
#pragma once

class FreedMemoryWatch {
public:
    FreedMemoryWatch();
    // Gives the held blocks back to the heap.
    ~FreedMemoryWatch();
    FreedMemoryWatch(const FreedMemoryWatch&) = delete;
    FreedMemoryWatch& operator=(const FreedMemoryWatch&) = delete;
};
