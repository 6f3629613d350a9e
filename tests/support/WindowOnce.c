/* Makes one window, says so on its output and ends: the check of the test run's desktop
   (tests/support/piped-window-check) runs it with its output piped, as a benchmark is run. */
#include <stdio.h>
#include <windows.h>

int main(void)
{
    HWND window = CreateWindowA("STATIC", "window once", WS_POPUP, 0, 0, 1, 1, NULL, NULL, GetModuleHandleA(NULL), NULL);
    if (!window)
        return 1;
    DestroyWindow(window);
    puts("made a window");
    return 0;
}
