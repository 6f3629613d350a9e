// The host's calls into the library on a thread, and work put off until the thread has left
// the library.
//
// A host may close an instance from inside one of the library's modal loops (its timer, or a
// person closing the project while a dialog is open), and even free the library there; the
// loop and the library's code under it are still on the thread's stack, and read the
// instance when the loop returns. The instance's deletion is then put off until the
// thread's outermost call into the library returns, and the library holds a reference to
// its own module until that moment. The entries that a modal loop can lie under (window,
// dialog and control procedures, the effect's dispatcher) go through small assembly thunks
// (HostCallEntries.S) that count the calls; when the outermost one ends, the put-off work
// runs, and the module reference is given back by a jump to FreeLibrary with the host's own
// return address on the stack, so that no code of the library runs after it: the library is
// unloaded there if the host freed it meanwhile. That call then answers FreeLibrary's TRUE
// to its caller in place of its own result; only a call in which an instance was closed
// inside a loop ends so.
#pragma once
#include <windows.h>

// Runs fn(arg) once the calling thread has left the library (its outermost call from the
// host has returned), and keeps the library loaded until then. Outside every call, or when
// the thread's list is full, it runs at once. Answers whether it was put off.
bool AfxRunWhenHostCallEnds(void (*fn)(void*), void* arg);
// Calls from the host into the library now on this thread's stack.
int AfxHostCallDepth();

// The thunks' side: entering and leaving one call from the host. Leaving the outermost one
// runs the put-off work and answers the module whose reference the thunk gives back (null:
// none).
extern "C" void RavelboxEnterHostCall() asm("_RavelboxEnterHostCall");
extern "C" HMODULE RavelboxLeaveHostCall() asm("_RavelboxLeaveHostCall");

// The entries as the host and Windows see them, and the bodies they run.
extern "C" LRESULT CALLBACK RavelboxWindowEntry(HWND, UINT, WPARAM, LPARAM) asm("_RavelboxWindowEntry");
extern "C" LRESULT CALLBACK RavelboxControlEntry(HWND, UINT, WPARAM, LPARAM) asm("_RavelboxControlEntry");
extern "C" INT_PTR CALLBACK RavelboxDialogEntry(HWND, UINT, WPARAM, LPARAM) asm("_RavelboxDialogEntry");
extern "C" LRESULT CALLBACK RavelboxWindowBody(HWND, UINT, WPARAM, LPARAM) asm("_RavelboxWindowBody");
extern "C" LRESULT CALLBACK RavelboxControlBody(HWND, UINT, WPARAM, LPARAM) asm("_RavelboxControlBody");
extern "C" INT_PTR CALLBACK RavelboxDialogBody(HWND, UINT, WPARAM, LPARAM) asm("_RavelboxDialogBody");
