/*
 * Reports fatal faults that involve one loaded module and then ends the process. NameFaultsOf
 * stores the module's range and symbols in globals before it installs OnFault, which looks
 * addresses up in them. Image offsets are used throughout, so the symbols hold wherever the module
 * was loaded. MarkImageFreed changes what a fault in the range means: from then on the report
 * gives only the raw address.
 */
#include "tests/support/FaultNames.h"

#include <cxxabi.h>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include "tests/support/RunProgram.h"

namespace {

// The list is sorted by start and holds no lengths, so an address belongs to the last function
// that starts at or before it.
struct Function {
    ULONG_PTR start;  // image offset
    std::string name;
};

// Filled before the handler is installed and only read afterwards.
std::vector<Function> g_functions;
ULONG_PTR g_base = 0;
ULONG_PTR g_size = 0;
ULONG_PTR g_codeStart = 0, g_codeEnd = 0;  // image offsets of the code section
UINT g_exitCode = 3;
// Atomic because the thread that faults need not be the one that marked the image freed.
std::atomic<bool> g_freed{false};
// Taken by the first thread that reports and not given back, since the process ends with that
// report.
std::atomic_flag g_reporting = ATOMIC_FLAG_INIT;

std::string Demangled(const std::string& name)
{
    // The target's C++ names carry one leading underscore before the usual "_Z".
    // and a stdcall function's argument bytes after an '@'.
    std::string bare = name.substr(0, name.find('@', 1));
    const char* mangled = bare.c_str();
    if (bare.rfind("__Z", 0) == 0)
        ++mangled;
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // A name that is not a C++ one comes back unchanged, with any '@' suffix still on it.
    if (status != 0 || !plain)
        return name;
    std::string result = plain;
    // __cxa_demangle allocates its result with malloc, so it is released with free.
    std::free(plain);
    return result;
}

// The function symbols of the file's COFF symbol table, by image offset.
void ReadSymbols(const std::string& path)
{
    // When the file has no usable symbol table, the function list stays empty and WriteName falls
    // back to plain library offsets.
    const std::vector<unsigned char> file = ReadBytes(path);
    if (file.size() < sizeof(IMAGE_DOS_HEADER))
        return;
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(file.data());
    if (size_t(dos->e_lfanew) + sizeof(IMAGE_NT_HEADERS) > file.size())
        return;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(file.data() + dos->e_lfanew);
    const auto* sections = IMAGE_FIRST_SECTION(nt);
    const WORD sectionCount = nt->FileHeader.NumberOfSections;
    for (WORD s = 0; s < sectionCount; ++s)
        if (std::strncmp(reinterpret_cast<const char*>(sections[s].Name), ".text", 8) == 0) {
            g_codeStart = sections[s].VirtualAddress;
            g_codeEnd = g_codeStart + sections[s].Misc.VirtualSize;
        }
    const size_t table = nt->FileHeader.PointerToSymbolTable;
    const size_t count = nt->FileHeader.NumberOfSymbols;
    constexpr size_t kRecord = 18;
    if (!table || table + count * kRecord > file.size())
        return;
    // The string table for long names follows directly after the last 18-byte symbol record.
    const char* strings = reinterpret_cast<const char*>(file.data() + table + count * kRecord);
    const size_t stringBytes = file.size() - (table + count * kRecord);
    for (size_t i = 0; i < count; ++i) {
        const unsigned char* r = file.data() + table + i * kRecord;
        DWORD value;
        SHORT section;
        WORD type;
        // The records are 18 bytes long and so not aligned for their fields; copying avoids
        // misaligned reads.
        std::memcpy(&value, r + 8, 4);
        std::memcpy(&section, r + 12, 2);
        std::memcpy(&type, r + 14, 2);
        const BYTE storage = r[16];
        const BYTE aux = r[17];
        // Besides symbols typed as functions, external (2) and static (3) ones are taken whatever
        // their type; the code range check below keeps data symbols out.
        const bool function = (type >> 4) == 2 || storage == 2 || storage == 3;
        if (section >= 1 && section <= sectionCount && function) {
            std::string name;
            DWORD zeros, offset;
            std::memcpy(&zeros, r, 4);
            std::memcpy(&offset, r + 4, 4);
            // Four zero bytes mean that the name lies in the string table at the offset. Otherwise
            // it stands in the record itself, up to eight bytes, with no terminator when all eight
            // are used.
            if (zeros == 0 && offset < stringBytes)
                name = strings + offset;
            else
                name.assign(reinterpret_cast<const char*>(r), strnlen(reinterpret_cast<const char*>(r), 8));
            // Section numbers count from 1 and the value is relative to the section: 0x20 in a
            // section at 0x1000 gives 0x1020.
            const ULONG_PTR start = sections[section - 1].VirtualAddress + value;
            if (start >= g_codeStart && start < g_codeEnd && !name.empty() && name[0] != '.')
                g_functions.push_back({start, Demangled(name)});
        }
        // Auxiliary records follow their symbol and have another layout, so they must be stepped
        // over.
        i += aux;
    }
    std::sort(g_functions.begin(), g_functions.end(),
              [](const Function& a, const Function& b) { return a.start < b.start; });
}

bool InCode(ULONG_PTR address) { return address >= g_base + g_codeStart && address < g_base + g_codeEnd; }

// Names without allocating: the handler may run where the heap is taken.
void WriteName(ULONG_PTR address, char* out, size_t size)
{
    const ULONG_PTR offset = address - g_base;
    // Finds the first function beyond the offset; the one before it holds the address. With starts
    // 0x1000 and 0x1100, offset 0x1012 is the first function + 0x12.
    auto after = std::upper_bound(g_functions.begin(), g_functions.end(), offset,
                                  [](ULONG_PTR o, const Function& f) { return o < f.start; });
    if (after == g_functions.begin())
        std::snprintf(out, size, "library+0x%lx", static_cast<unsigned long>(offset));
    else {
        const Function& f = *(after - 1);
        std::snprintf(out, size, "%s+0x%lx (library+0x%lx)", f.name.c_str(), static_cast<unsigned long>(offset - f.start),
                      static_cast<unsigned long>(offset));
    }
}

// The upper range takes pointers of 0xFF bytes. A field offset can wrap such a pointer round, as
// 0xFFFFFFFF + 4 gives 3, and the lower range takes that along with null pointers.
bool Poisoned(ULONG_PTR address) { return address >= 0xFFFF0000u || address < 0x10000u; }

// StackBase is the high end of the stack, which grows down, so the scans run from Esp up to it.
const ULONG_PTR* StackTop() { return reinterpret_cast<const ULONG_PTR*>(reinterpret_cast<const NT_TIB*>(NtCurrentTeb())->StackBase); }

// A fault outside the plug-in counts when the plug-in called the code that faulted.
bool CalledFromTheImage(const EXCEPTION_POINTERS* e)
{
    if (g_freed)
        return false;
    // Each word is tested rather than each frame, so no frame pointers are needed, but a leftover
    // code address counts too.
    for (const auto* word = reinterpret_cast<const ULONG_PTR*>(e->ContextRecord->Esp); word < StackTop(); ++word)
        if (InCode(*word))
            return true;
    return false;
}

LONG CALLBACK OnFault(EXCEPTION_POINTERS* e)
{
    const EXCEPTION_RECORD* r = e->ExceptionRecord;
    const DWORD code = r->ExceptionCode;
    const bool fatal = code == EXCEPTION_ACCESS_VIOLATION || code == EXCEPTION_ILLEGAL_INSTRUCTION ||
                       code == EXCEPTION_PRIV_INSTRUCTION || code == EXCEPTION_INT_DIVIDE_BY_ZERO ||
                       code == EXCEPTION_STACK_OVERFLOW;
    // Other exceptions, such as thrown C++ ones, also pass through a vectored handler and must go
    // on to their own handlers.
    if (!fatal)
        return EXCEPTION_CONTINUE_SEARCH;
    const ULONG_PTR at = ULONG_PTR(r->ExceptionAddress);
    // For an access violation the second parameter is the address that was read or written.
    const ULONG_PTR address = r->NumberParameters > 1 ? r->ExceptionInformation[1] : 0;
    const bool inImage = at >= g_base && at < g_base + g_size;
    const bool poisoned = code == EXCEPTION_ACCESS_VIOLATION && Poisoned(address);
    const char* what = nullptr;
    // The freed case comes first, because any execution in the old range is then wrong whatever
    // address it touched. Faults that match no case are left to other handlers.
    if (inImage && g_freed)
        what = "code of the freed library ran";
    else if (poisoned && (inImage || CalledFromTheImage(e)))
        what = "a read or write through freed (poisoned) memory, or a null pointer";
    else if (inImage)
        what = "a fault in the plug-in's code";
    if (!what)
        return EXCEPTION_CONTINUE_SEARCH;
    // A second faulting thread waits here, so that the reports do not mix and it does not run on
    // while the first one ends the process.
    if (g_reporting.test_and_set())
        for (;;)
            Sleep(1000);
    char name[400];
    std::fprintf(stderr, "FAULT 0x%08lx on thread %lu: %s; address 0x%08lx\n", static_cast<unsigned long>(code),
                 GetCurrentThreadId(), what, static_cast<unsigned long>(address));
    if (g_freed)
        std::fprintf(stderr, "  instruction at 0x%08lx (the image is gone)\n", static_cast<unsigned long>(at));
    else {
        WriteName(at, name, sizeof name);
        std::fprintf(stderr, "  instruction in %s\n", InCode(at) ? name : "code outside the plug-in");
        // The plug-in's return addresses on this thread's stack, innermost first.
        const auto* word = reinterpret_cast<const ULONG_PTR*>(e->ContextRecord->Esp);
        const ULONG_PTR* top = StackTop();
        int shown = 0;
        for (; word < top && shown < 16; ++word)
            if (InCode(*word)) {
                WriteName(*word, name, sizeof name);
                std::fprintf(stderr, "  from %s\n", name);
                ++shown;
            }
    }
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), g_exitCode);
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void NameFaultsOf(HMODULE module, const std::string& path, UINT exitCode)
{
    static bool installed = false;
    // The globals are filled before the handler is first installed. A later call replaces them and
    // keeps the one handler, so no thread may be in the plug-in meanwhile.
    g_base = ULONG_PTR(module);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(
        reinterpret_cast<const BYTE*>(module) + reinterpret_cast<const IMAGE_DOS_HEADER*>(module)->e_lfanew);
    g_size = nt->OptionalHeader.SizeOfImage;
    g_functions.clear();
    g_freed = false;
    g_exitCode = exitCode;
    ReadSymbols(path);
    // The 1 puts this handler at the front of the list, before vectored handlers that are already
    // there.
    if (!installed)
        AddVectoredExceptionHandler(1, &OnFault);
    installed = true;
}

void MarkImageFreed() { g_freed = true; }

bool ImageGone(const std::string& path) { return GetModuleHandleA(path.c_str()) == nullptr; }

std::string NameOfAddress(ULONG_PTR address)
{
    if (!InCode(address))
        return "";
    char name[400];
    WriteName(address, name, sizeof name);
    return name;
}
