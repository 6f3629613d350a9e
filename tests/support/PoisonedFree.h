// A poisoning free for a loaded copy of the plug-in: the module's import of the C runtime's
// free is pointed at one that fills each freed block with 0xFF bytes (a NaN as a float, an
// address nothing owns as a pointer) and holds the block back from the heap for a while, so
// that a read of freed memory finds the pattern instead of what the heap put there next.
#pragma once
#include <windows.h>

// False when the module imports no free from msvcrt.dll.
bool PoisonFreesOf(HMODULE module);
// Points the loaded module's import of that function of that library at the replacement;
// false when the module does not import it.
bool ReplaceImport(HMODULE module, const char* library, const char* function, DWORD_PTR replacement);
// Blocks freed through the poisoning free so far.
long PoisonedFrees();
