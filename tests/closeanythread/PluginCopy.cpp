#include "tests/closeanythread/PluginCopy.h"

#include <cstdio>
#include "tests/support/PoisonedFree.h"
#include "tests/support/RunProgram.h"
#include "tests/support/Watchdog.h"
#include "tools/pack/Trailer.h"

VstIntPtr VSTCALLBACK VersionHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

namespace {

// The image of the copy loaded last, and whether the host has freed it.
std::atomic<DWORD> g_imageStart{0}, g_imageEnd{0};
std::atomic<bool> g_imageFreed{false};

std::string LeanPluginPath()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    const std::string path = self;
    return path.substr(0, path.find_last_of("\\/")) + "\\RavelboxVST2-lean.dll";
}

bool InImage(DWORD address) { return address >= g_imageStart && address < g_imageEnd; }

// Whether nothing is mapped at the address any more.
bool Unmapped(DWORD address)
{
    MEMORY_BASIC_INFORMATION info = {};
    return VirtualQuery(reinterpret_cast<void*>(address), &info, sizeof info) == 0 || info.State != MEM_COMMIT;
}

// The words on the stack from esp up that point into the plug-in's image: its return
// addresses (and any code pointer kept there), as offsets from the image's start.
std::string PluginAddressesOnStack(DWORD esp)
{
    auto* tib = reinterpret_cast<NT_TIB*>(NtCurrentTeb());
    const DWORD top = DWORD(reinterpret_cast<ULONG_PTR>(tib->StackBase));
    std::string found;
    int count = 0;
    for (DWORD at = esp; at + 4 <= top && at < esp + 16384 && count < 16; at += 4) {
        const DWORD word = *reinterpret_cast<const DWORD*>(at);
        if (!InImage(word))
            continue;
        char text[24];
        std::snprintf(text, sizeof text, " +0x%lx", static_cast<unsigned long>(word - g_imageStart));
        found += text;
        ++count;
    }
    return found.empty() ? " none" : found;
}

LONG CALLBACK OnFault(EXCEPTION_POINTERS* e)
{
    const EXCEPTION_RECORD* r = e->ExceptionRecord;
    if (r->ExceptionCode != EXCEPTION_ACCESS_VIOLATION || r->NumberParameters < 2)
        return EXCEPTION_CONTINUE_SEARCH;
    const DWORD at = DWORD(reinterpret_cast<ULONG_PTR>(r->ExceptionAddress));
    const DWORD address = DWORD(r->ExceptionInformation[1]);
    const ULONG_PTR kind = r->ExceptionInformation[0];
    const char* access = kind == 1 ? "write" : kind == 8 ? "run" : "read";
    const bool poisonOrNull = address >= 0xFFFF0000u || address < 0x10000u;
    const char* what =
        poisonOrNull ? " (a pointer read from freed memory, 0xFFFFFFFF, plus an offset; or a null one)" : "";
    const std::string stack = PluginAddressesOnStack(e->ContextRecord->Esp);
    if (InImage(at) && g_imageFreed && Unmapped(at)) {
        std::fprintf(stderr, "FAULT: code of the plug-in ran after the host freed it and it was unloaded, at +0x%lx "
                             "(thread %lu); plug-in addresses on the stack:%s\n",
                     static_cast<unsigned long>(at - g_imageStart), GetCurrentThreadId(), stack.c_str());
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), kFreedImageRanExit);
    }
    if (InImage(at)) {
        std::fprintf(stderr, "FAULT: a %s at 0x%08lx%s by the plug-in's code at +0x%lx (thread %lu); plug-in "
                             "addresses on the stack:%s\n",
                     access, static_cast<unsigned long>(address), what, static_cast<unsigned long>(at - g_imageStart),
                     GetCurrentThreadId(), stack.c_str());
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), kPluginFaultExit);
    }
    if (stack != " none") {
        // Outside the image (the runtime, a system library, compiled code) but under a call
        // of the plug-in's: said, and left to the handlers that follow.
        std::fprintf(stderr, "fault: a %s at 0x%08lx%s, instruction at 0x%08lx (thread %lu); plug-in addresses on "
                             "the stack:%s\n",
                     access, static_cast<unsigned long>(address), what, static_cast<unsigned long>(at),
                     GetCurrentThreadId(), stack.c_str());
        std::fflush(stderr);
    }
    return EXCEPTION_CONTINUE_SEARCH;
}

}  // namespace

void ReportFaults()
{
    static const PVOID handler = AddVectoredExceptionHandler(1, &OnFault);
    (void)handler;
}

PluginCopy::PluginCopy(const std::string& path, const ArchiveBytes& archive) : m_path(path)
{
    std::vector<uint8_t> image = ReadBytes(LeanPluginPath());
    std::string error;
    written = !image.empty() &&
              AppendTrailer(image, {{"schematic.qvl", std::vector<uint8_t>(archive.begin(), archive.end())}}, error) &&
              WriteBytes(path, image);
}

bool PluginCopy::Load()
{
    ReportFaults();
    m_module = LoadLibraryA(m_path.c_str());
    if (!m_module)
        return false;
    auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(reinterpret_cast<BYTE*>(m_module) +
                                                   reinterpret_cast<IMAGE_DOS_HEADER*>(m_module)->e_lfanew);
    g_imageFreed = false;
    g_imageStart = DWORD(reinterpret_cast<ULONG_PTR>(m_module));
    g_imageEnd = g_imageStart + nt->OptionalHeader.SizeOfImage;
    poisoned = PoisonFreesOf(m_module);
    m_entry = reinterpret_cast<VstPluginMainProc>(GetProcAddress(m_module, "main"));
    return poisoned && m_entry;
}

AEffect* PluginCopy::NewInstance() const { return m_entry ? m_entry(&VersionHost) : nullptr; }

void PluginCopy::Free()
{
    if (!m_module)
        return;
    g_imageFreed = true;
    FreeLibrary(m_module);
    m_module = nullptr;
    m_entry = nullptr;
}

bool PluginCopy::Unloaded() const { return GetModuleHandleA(m_path.c_str()) == nullptr; }

bool PluginCopy::UnloadedWithin(double ms) const
{
    Serve([this] { return Unloaded(); }, ms);
    return Unloaded();
}

bool PluginCopy::Holds(DWORD address) const { return InImage(address); }

// ---- Calls that race the close ----

bool CallWindows::Enter()
{
    int idle = kIdle;
    return m_state.compare_exchange_strong(idle, kInCall);
}

bool CallWindows::Leave()
{
    int inCall = kInCall;
    if (m_state.compare_exchange_strong(inCall, kIdle))
        return true;
    m_state.store(kStopped);
    return false;
}

bool CallWindows::StopInsidePlugin(HANDLE thread, const PluginCopy& copy, double giveUpMs)
{
    for (const double until = NowMs() + giveUpMs; NowMs() < until;) {
        if (m_state.load() == kStopped)
            return false;
        if (SuspendThread(thread) == DWORD(-1))
            break;
        CONTEXT context = {};
        context.ContextFlags = CONTEXT_CONTROL;
        // While the thread cannot move: inside the plug-in's code, in a call's window or in
        // a window message between calls, so the windows stop with the call begun.
        const bool inside = GetThreadContext(thread, &context) && copy.Holds(context.Eip);
        if (inside)
            m_state.store(kStopped);
        ResumeThread(thread);
        if (inside)
            return true;
        SpinMs(0.02 * double(GetTickCount() % 8));
    }
    // No such moment: the windows stop between two calls, or at the end of the call under
    // way, so that no call is under way once this returns.
    for (;;) {
        int seen = kIdle;
        if (m_state.compare_exchange_strong(seen, kStopped) || seen == kStopped)
            return false;
        if (seen == kInCall && m_state.compare_exchange_strong(seen, kStopping))
            break;
    }
    while (m_state.load() != kStopped)
        Sleep(0);
    return false;
}

HANDLE CurrentThreadHandle()
{
    return OpenThread(THREAD_SUSPEND_RESUME | THREAD_GET_CONTEXT | THREAD_QUERY_INFORMATION, FALSE,
                      GetCurrentThreadId());
}

void SpinMs(double ms)
{
    for (const double until = NowMs() + ms; NowMs() < until;)
        ;
}
