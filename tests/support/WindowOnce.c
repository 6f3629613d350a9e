/* A console program that makes one window and ends: what a test program or a benchmark
   does when it opens an editor. Run piped into another process right after the test
   environment is set up, it shows whether the desktop process that its window may start
   holds the pipe after the program has ended. */
#include <stdio.h>
#include <windows.h>

int main(void)
{
    printf("making a window\n");
    fflush(stdout);
    HWND window = CreateWindowA("STATIC", "window once", WS_POPUP, 0, 0, 10, 10, NULL, NULL,
                                GetModuleHandleA(NULL), NULL);
    if (!window) {
        printf("no window: error %lu\n", GetLastError());
        return 1;
    }
    DestroyWindow(window);
    printf("window made and destroyed\n");
    return 0;
}
