// The host side shared by the checks of an instance closed from any thread.
//
// A copy of the built plug-in with a schematic packed in, loaded by this process as a host
// loads it: its frees go through the poisoning free (freed blocks hold 0xFF bytes, a NaN as a
// float and 0xFFFFFFFF as a pointer), and a fault handler says where a fault ran (the
// plug-in's code, with the plug-in's return addresses on the stack, or an image the host had
// freed) before the process ends.
//
// The host's calls race a close through one small protocol: each call into the plug-in that a
// host thread makes runs in a window of a CallWindows (the thread enters it before the call
// and leaves it after), and the closing thread stops the windows at a moment when the calling
// thread is proven to be inside the plug-in's code: it suspends the thread, reads its
// instruction pointer, and stops the windows while the thread cannot move. So no call of the
// host's starts after the close, and the close lands inside a call that has begun.
#pragma once
#include <windows.h>

#include <atomic>
#include <string>
#include <vector>
#include "platform/vst/AEffect.h"
#include "tests/support/HostWindows.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/Watchdog.h"

// Exit codes of the fault handler.
constexpr DWORD kPluginFaultExit = 0xF4EE;    // a fault inside the plug-in's code
constexpr DWORD kFreedImageRanExit = 0xF4EC;  // code of an image that the host freed ran

VstIntPtr VSTCALLBACK VersionHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                  float opt);

class PluginCopy {
public:
    // Writes the built plug-in (without its debugging sections) with the archive as its
    // schematic to the path.
    PluginCopy(const std::string& path, const ArchiveBytes& archive);
    // LoadLibrary, the poisoning free, the entry; false when any of them fails.
    bool Load();
    AEffect* NewInstance() const;
    // The host's FreeLibrary; from here on the image counts as freed for the fault handler.
    void Free();
    // Whether no module of the process is loaded from the copy's path.
    bool Unloaded() const;
    // Whether it is, within ms; the calling thread's messages are served meanwhile.
    bool UnloadedWithin(double ms) const;
    bool Holds(DWORD address) const;
    bool written = false;
    bool poisoned = false;

private:
    std::string m_path;
    HMODULE m_module = nullptr;
    VstPluginMainProc m_entry = nullptr;
};

// Installs, once per process, the vectored handler that reports faults as above.
void ReportFaults();

// ---- Calls that race the close ----

class CallWindows {
public:
    // The calling thread: true when the call may be made (then Leave() after it); false once
    // the windows are stopped.
    bool Enter();
    // False when the windows were stopped during the call.
    bool Leave();
    // The closing thread: waits for a moment when `thread` runs code of the copy (inside a
    // call when a window is open; a window message with none open) and stops the windows
    // then; true when such a moment came within giveUpMs, false when the windows were
    // stopped without one. Either way no window opens afterwards.
    bool StopInsidePlugin(HANDLE thread, const PluginCopy& copy, double giveUpMs);
    bool Stopped() const { return m_state.load() == kStopped; }

private:
    // kStopping: asked to stop while a call is under way; its Leave() stops the windows.
    enum : int { kIdle = 0, kInCall = 1, kStopped = 2, kStopping = 3 };
    std::atomic<int> m_state{kIdle};
};

// A handle of the calling thread that the closing thread may suspend.
HANDLE CurrentThreadHandle();

// Waits, spinning, for ms milliseconds (0 returns at once).
void SpinMs(double ms);
// Serves the calling thread's messages, as a host's loop does, until done() or ms have passed.
template <typename Done>
void Serve(Done done, double ms)
{
    for (const double until = NowMs() + ms; !done() && NowMs() < until;) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        PumpMessages();
    }
}
