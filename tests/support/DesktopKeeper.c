/* Holds one hidden window for as long as it runs, so that Wine's desktop process, which the
   first window of a session starts and which ends when the last window of its clients goes,
   lives for the whole test run. Started by scripts/winenv with its output sent nowhere: a
   desktop process started by a test program instead inherits that program's output pipes,
   and CTest waits for the program until the desktop ends, long after the program did. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    (void)previous;
    (void)commandLine;
    (void)show;
    HWND window = CreateWindowA("STATIC", "desktop keeper", WS_POPUP, 0, 0, 1, 1, NULL, NULL, instance, NULL);
    if (!window)
        return 1;
    MSG message;
    while (GetMessageA(&message, NULL, 0, 0) > 0)
        DispatchMessageA(&message);
    return 0;
}
