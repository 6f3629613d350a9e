// What a process holds, counted so that a plug-in's leaks show: kernel handles, GDI objects
// and the bytes in use on every heap. Where Windows' own counts answer 0 (Wine answers 0
// to GetProcessHandleCount and GetGuiResources), the handles and GDI objects are counted
// by probing every value a handle can take.
#pragma once
#include <string>

struct ResourceCounts {
    long handles = 0;
    long gdiObjects = 0;
    long long heapBytes = 0; // in busy heap blocks, summed over the process's heaps
};

ResourceCounts MeasureResources();

// Allocates known numbers of handles, GDI objects and heap bytes and checks that the
// counting sees exactly those (the heap: at least the bytes asked for, within a small
// overhead per block), then frees them and checks the counts come back. False, with the
// reason, when the counting cannot be trusted; text says what was seen either way.
bool ProveCounting(std::string& text);
