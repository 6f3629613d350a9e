// The host's calls into the library, counted per thread and for the process, work put off
// until a thread has left the library, and the library's hold on its own module.
//
// A host may close an instance on any thread while calls of it are on other threads' stacks
// (a block on the audio thread, a dialog's loop on the user-interface thread), and free the
// library right after. Every entry of the library from the host and from Windows (the
// effect record's entries, window, dialog and control procedures) goes through a small
// assembly thunk (HostCallEntries.S) that counts the call. Work put off on a thread runs when
// its outermost call ends. While closed instances wait for their deletion, the library
// holds a reference to its own module; the thread that leaves the library last once none
// waits any more gives it back, by a jump to FreeLibrary with the host's own return address
// on the stack, so that no code of the library runs after it: the library is unloaded there
// if the host freed it meanwhile. That call then answers FreeLibrary's TRUE to its caller in
// place of its own result; a float result is loaded into its register before the jump.
#pragma once
#include <windows.h>
#include <atomic>

// Runs fn(arg) once the calling thread has left the library (its outermost call from the
// host has returned). Outside every call, or when the thread's list is full, it runs at
// once. Answers whether it was put off.
bool AfxRunWhenHostCallEnds(void (*fn)(void*), void* arg);
// Calls from the host into the library now on this thread's stack.
int AfxHostCallDepth();

// A piece of work that must finish before the library may go (a closed instance that waits
// for its deletion) begins: the library holds its module from now on. Ending the last such
// piece lets the thread that leaves the library last give the module back.
void AfxBeginLibraryWork();
void AfxEndLibraryWork();

// Returns once the count of calls (an instance's, see AudioEffect) is 0: the calls that other
// threads have under way are short. Messages sent to this thread's windows meanwhile are
// served, so that a call that sends one here does not wait for this thread in turn.
void AfxWaitUntilNoCalls(const std::atomic<long>& calls);

// The thunks' side: entering and leaving one call from the host. Leaving the outermost one
// runs the put-off work and answers the module whose reference the thunk gives back (null:
// none).
extern "C" void RavelboxEnterHostCall() asm("_RavelboxEnterHostCall");
extern "C" HMODULE RavelboxLeaveHostCall() asm("_RavelboxLeaveHostCall");

// The window, dialog and control entries as Windows sees them, and the bodies they run.
extern "C" LRESULT CALLBACK RavelboxWindowEntry(HWND, UINT, WPARAM, LPARAM) asm("_RavelboxWindowEntry");
extern "C" LRESULT CALLBACK RavelboxControlEntry(HWND, UINT, WPARAM, LPARAM) asm("_RavelboxControlEntry");
extern "C" INT_PTR CALLBACK RavelboxDialogEntry(HWND, UINT, WPARAM, LPARAM) asm("_RavelboxDialogEntry");
extern "C" LRESULT CALLBACK RavelboxWindowBody(HWND, UINT, WPARAM, LPARAM) asm("_RavelboxWindowBody");
extern "C" LRESULT CALLBACK RavelboxControlBody(HWND, UINT, WPARAM, LPARAM) asm("_RavelboxControlBody");
extern "C" INT_PTR CALLBACK RavelboxDialogBody(HWND, UINT, WPARAM, LPARAM) asm("_RavelboxDialogBody");
