/*
 * Redirects a loaded module's imported function by rewriting its import address table, and uses
 * that to replace free. The replacement poisons a block and swaps it into a ring shared by the
 * threads; the block that falls out of the ring goes to the real free.
 */
#include "tests/support/PoisonedFree.h"

#include <malloc.h>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {
constexpr BYTE kFreedPattern = 0xFF;
// 65536 places: a block returns to the heap when the 65536th later free takes its place.
constexpr int kHeldBlocks = 1 << 16;

// A spin lock: frees come from every thread, and nothing here may allocate or wait on a
// kernel object.
std::atomic_flag g_lock = ATOMIC_FLAG_INIT;
// Starts as nulls, so the first lap around the ring hands null to std::free, which ignores it.
void* g_held[kHeldBlocks];
int g_next = 0;
// Atomic because it is raised outside the lock.
std::atomic<long> g_frees{0};

void __cdecl PoisoningFree(void* block)
{
    if (!block)
        return;
    // The fill comes before the block enters the ring, since from then on another thread may push
    // it out and free it. The size comes from _msize, so the block must belong to the same runtime
    // heap as this code.
    std::memset(block, kFreedPattern, _msize(block));
    ++g_frees;
    while (g_lock.test_and_set(std::memory_order_acquire))
        Sleep(0);
    void* oldest = g_held[g_next];
    g_held[g_next] = block;
    g_next = (g_next + 1) % kHeldBlocks;
    g_lock.clear(std::memory_order_release);
    // Released after the lock is cleared, so other threads do not spin while the heap works.
    std::free(oldest);
}

// A module handle is the image's base address, and the header's relative addresses count from it.
template <typename T>
T* At(HMODULE module, DWORD rva)
{
    return reinterpret_cast<T*>(reinterpret_cast<BYTE*>(module) + rva);
}
}  // namespace

bool PoisonFreesOf(HMODULE module)
{
    return ReplaceImport(module, "msvcrt.dll", "free", reinterpret_cast<DWORD_PTR>(&PoisoningFree));
}

bool ReplaceImport(HMODULE module, const char* library, const char* function, DWORD_PTR replacement)
{
    auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(module);
    auto* nt = At<IMAGE_NT_HEADERS>(module, DWORD(dos->e_lfanew));
    const IMAGE_DATA_DIRECTORY& imports = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (!imports.VirtualAddress)
        return false;
    bool found = false;
    for (auto* d = At<IMAGE_IMPORT_DESCRIPTOR>(module, imports.VirtualAddress); d->Name; ++d) {
        if (_stricmp(At<char>(module, d->Name), library) != 0 || !d->OriginalFirstThunk)
            continue;
        // The loader overwrites the FirstThunk entries with addresses, so names are read from the
        // parallel table and both pointers advance together.
        auto* names = At<IMAGE_THUNK_DATA>(module, d->OriginalFirstThunk);
        auto* slots = At<IMAGE_THUNK_DATA>(module, d->FirstThunk);
        for (; names->u1.AddressOfData; ++names, ++slots) {
            // An import by ordinal has no name to compare.
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            auto* byName = At<IMAGE_IMPORT_BY_NAME>(module, DWORD(names->u1.AddressOfData));
            if (std::strcmp(reinterpret_cast<char*>(byName->Name), function) != 0)
                continue;
            DWORD old = 0;
            // The slot may lie in a read-only page, so it is made writable for the store and then
            // given its old protection back.
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &old);
            slots->u1.Function = replacement;
            VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, old, &old);
            // The walk goes on, so further slots for the same function are replaced too.
            found = true;
        }
    }
    return found;
}

long PoisonedFrees() { return g_frees.load(); }
