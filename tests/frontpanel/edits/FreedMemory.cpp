#include "tests/frontpanel/edits/FreedMemory.h"

#include <windows.h>
#include <malloc.h>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {
constexpr BYTE kFreedPattern = 0xFF;
constexpr int kHeldBlocks = 1 << 18;

std::atomic<bool> g_watching{false};
// A spin lock, so that nothing here allocates or waits on a kernel object; frees come from
// the audio thread and the user-interface thread alike.
std::atomic_flag g_lock = ATOMIC_FLAG_INIT;
void* g_held[kHeldBlocks];
int g_heldCount = 0;

void Lock()
{
    while (g_lock.test_and_set(std::memory_order_acquire))
        ::Sleep(0);
}

void Unlock() { g_lock.clear(std::memory_order_release); }

// operator new is malloc in this runtime, so every block knows its size.
void Free(void* block)
{
    if (block && g_watching.load(std::memory_order_acquire)) {
        std::memset(block, kFreedPattern, _msize(block));
        Lock();
        if (g_heldCount < kHeldBlocks) {
            g_held[g_heldCount++] = block;
            block = nullptr;
        }
        Unlock();
    }
    std::free(block);
}
}  // namespace

FreedMemoryWatch::FreedMemoryWatch() { g_watching = true; }

FreedMemoryWatch::~FreedMemoryWatch()
{
    g_watching = false;
    Lock();
    for (int i = 0; i < g_heldCount; ++i)
        std::free(g_held[i]);
    g_heldCount = 0;
    Unlock();
}

void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, std::size_t) noexcept { Free(block); }
void operator delete[](void* block, std::size_t) noexcept { Free(block); }
