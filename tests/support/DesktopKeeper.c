/* Holds one hidden window for as long as it runs, so that Wine's desktop process, which the
   first window of a session starts and which ends when the last window of its clients goes,
   lives for the whole test run. Started by scripts/winenv (and by scripts/plainprefix for
   its prefix) with its input and errors sent nowhere: a desktop process started by a test
   program instead inherits that program's output pipes, and CTest waits for the program
   until the desktop ends, long after the program did. Once its window exists, and with it
   the desktop process, it writes "ready" on its output, which the scripts wait for before
   any program of the run starts. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    (void)previous;
    (void)commandLine;
    (void)show;
    HWND window = CreateWindowA("STATIC", "desktop keeper", WS_POPUP, 0, 0, 1, 1, NULL, NULL, instance, NULL);
    if (!window)
        return 1;
    static const char ready[] = "ready\n";
    DWORD written;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), ready, sizeof ready - 1, &written, NULL);
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0)
        DispatchMessageA(&message);
    return 0;
}
