// A test program that faults ends at once with a line on stderr, instead of starting
// Wine's debugger, which would keep the whole test run waiting.
#include <cstdio>
#include <windows.h>

namespace {

LONG WINAPI ReportAndExit(EXCEPTION_POINTERS* info)
{
    const EXCEPTION_RECORD* record = info ? info->ExceptionRecord : nullptr;
    std::fprintf(stderr, "test program faulted: exception 0x%08lX at %p\n",
                 record ? record->ExceptionCode : 0ul, record ? record->ExceptionAddress : nullptr);
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), 3);
    return EXCEPTION_EXECUTE_HANDLER;
}

struct InstallAtStart {
    InstallAtStart()
    {
        SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
        SetUnhandledExceptionFilter(&ReportAndExit);
    }
} g_install;

}  // namespace
