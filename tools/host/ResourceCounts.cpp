#include "tools/host/ResourceCounts.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Kernel handles are multiples of 4, handed out from the lowest free one: the probe stops
// after a long run of values that are no handle. Every probe asks the wine server, so
// probing all 16,384 values each time would slow every other process of the server.
constexpr UINT_PTR kLastHandleProbed = 0x10000;
constexpr int kMissesBeyondLastHandle = 1024;
// A GDI handle's low word is its slot in the process's GDI table, which has 65,536 slots;
// Wine takes a handle given as the slot alone.
constexpr UINT kGdiSlots = 0x10000;

long ProbeHandles()
{
    long count = 0;
    int misses = 0;
    for (UINT_PTR value = 4; value <= kLastHandleProbed && misses < kMissesBeyondLastHandle; value += 4) {
        DWORD flags = 0;
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) {
            ++count;
            misses = 0;
        } else {
            ++misses;
        }
    }
    return count;
}

long ProbeGdiObjects()
{
    long count = 0;
    for (UINT slot = 0; slot < kGdiSlots; ++slot)
        if (GetObjectType(reinterpret_cast<HGDIOBJ>(static_cast<UINT_PTR>(slot))) != 0)
            ++count;
    return count;
}

long long BusyHeapBytes()
{
    std::vector<HANDLE> heaps(256);
    DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
    if (count > heaps.size())
        count = static_cast<DWORD>(heaps.size());
    long long bytes = 0;
    for (DWORD i = 0; i < count; ++i) {
        if (!HeapLock(heaps[i]))
            continue;
        PROCESS_HEAP_ENTRY entry = {};
        while (HeapWalk(heaps[i], &entry))
            if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY)
                bytes += entry.cbData;
        HeapUnlock(heaps[i]);
    }
    return bytes;
}

} // namespace

ResourceCounts MeasureResources()
{
    ResourceCounts counts;
    DWORD handles = 0;
    if (GetProcessHandleCount(GetCurrentProcess(), &handles) && handles > 0)
        counts.handles = static_cast<long>(handles);
    else
        counts.handles = ProbeHandles();
    const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    counts.gdiObjects = gdi > 0 ? static_cast<long>(gdi) : ProbeGdiObjects();
    counts.heapBytes = BusyHeapBytes();
    return counts;
}

bool ProveCounting(std::string& text)
{
    constexpr int kHandles = 64;
    constexpr int kGdiObjects = 64;
    constexpr int kBlocks = 4096;
    constexpr size_t kBlockBytes = 1000;
    constexpr long long kOverheadPerBlock = 64;

    // A first round, so that whatever the first calls make for the process is there
    // before the counting is judged.
    std::string ignored;
    static bool warmedUp = false;
    if (!warmedUp) {
        warmedUp = true;
        ProveCounting(ignored);
    }
    const ResourceCounts before = MeasureResources();
    std::vector<HANDLE> events;
    std::vector<HGDIOBJ> regions;
    std::vector<void*> blocks;
    for (int i = 0; i < kHandles; ++i)
        events.push_back(CreateEventA(nullptr, TRUE, FALSE, nullptr));
    for (int i = 0; i < kGdiObjects; ++i)
        regions.push_back(CreateRectRgn(0, 0, i + 1, i + 1));
    for (int i = 0; i < kBlocks; ++i)
        blocks.push_back(std::malloc(kBlockBytes));
    const ResourceCounts held = MeasureResources();
    for (HANDLE h : events)
        CloseHandle(h);
    for (HGDIOBJ g : regions)
        DeleteObject(g);
    for (void* b : blocks)
        std::free(b);
    const ResourceCounts after = MeasureResources();

    const long handles = held.handles - before.handles;
    const long gdi = held.gdiObjects - before.gdiObjects;
    const long long heap = held.heapBytes - before.heapBytes;
    const long long asked = static_cast<long long>(kBlocks) * static_cast<long long>(kBlockBytes);
    char line[320];
    std::snprintf(line, sizeof line,
                  "%d handles, %d GDI objects and %lld heap bytes allocated are counted as %+ld, %+ld and %+lld; "
                  "freed again: %+ld, %+ld and %+lld",
                  kHandles, kGdiObjects, asked, handles, gdi, heap, after.handles - before.handles,
                  after.gdiObjects - before.gdiObjects, after.heapBytes - before.heapBytes);
    text = line;
    return handles == kHandles && gdi == kGdiObjects && heap >= asked &&
           heap <= asked + kBlocks * kOverheadPerBlock && after.handles == before.handles &&
           after.gdiObjects == before.gdiObjects && after.heapBytes - before.heapBytes < kBlocks * kOverheadPerBlock;
}
