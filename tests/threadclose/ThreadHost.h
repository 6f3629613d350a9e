// The host of the close tests: it loads a copy of the built plug-in packed with a schematic
// (the project's writers and packer), with the copy's frees poisoned and its faults named,
// makes instances through the exported entry on the thread that builds it (the host's
// user-interface thread), opens the editor in a window of that thread, and serves that
// thread's messages with a timer that idles the editor (and, asked for, repaints it without
// pause). Its other threads make calls of their own: a paced or back-to-back audio thread
// (MIDI before each block), and a second host thread.
//
// A host thread that is told to stop makes no call of the instance afterwards; one that has
// decided to call just before it is told goes on into the call. Whoever stops it waits only
// for that decision to become the call (HostCalls::Stop), never for the call to end, as a
// host that closes while a block is under way.
#pragma once
#include <windows.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>
#include "platform/vst/AEffect.h"
#include "tests/support/PluginWindows.h"
#include "tests/support/SnapshotSchematic.h"

// A copy of the built plug-in with the archive as its trailer, in a folder that lives for the
// program's run; the same archive gives the same copy.
std::string PackedPlugin(const ArchiveBytes& archive, const std::string& name);

// One host thread's calls of an instance, and its stop.
class HostCalls {
public:
    // Makes the call unless the thread has been told to stop; answers whether it did.
    bool Make(const std::function<void()>& call);
    // From now on no call begins; returns once a call decided on before is under way.
    void Stop();
    bool Stopped() const { return m_stop.load(); }
    // The moment (NowMs) the call now under way began, or 0 when none is.
    double CallSince() const { return m_callSince.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_phase{0};  // 0 no call, 1 deciding, 2 in the call
    std::atomic<double> m_callSince{0.0};
};

// What the audio thread calls for a block.
enum class BlockCall { Replacing, Adding };

struct AudioPlan {
    BlockCall call = BlockCall::Replacing;
    int frames = 64;
    bool paced = false;                // at the block's pace, or back to back
    std::function<void(long long block)> beforeBlock;  // on the audio thread, before each block's MIDI
    // Set: the audio thread itself makes these calls after that many blocks, and ends.
    std::function<void()> closeAfterBlocks;
    long long closeAt = 0;
};

class AudioThread {
public:
    AudioThread(AEffect* effect, const AudioPlan& plan);
    ~AudioThread();  // stops and joins
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;

    HostCalls& Calls() { return m_calls; }
    void Join();
    std::atomic<long long> blocks{0};

private:
    void Run();

    AEffect* m_effect;
    AudioPlan m_plan;
    HostCalls m_calls;
    std::thread m_thread;
};

class ThreadHost {
public:
    // Loads the copy on this thread; the instance comes with MakeInstance.
    explicit ThreadHost(const std::string& plugin, UINT faultExit = 0xFA17);
    ~ThreadHost();
    ThreadHost(const ThreadHost&) = delete;
    ThreadHost& operator=(const ThreadHost&) = delete;

    // A new instance, opened and switched on; null when the entry made none.
    AEffect* MakeInstance();
    // The editor in a top-level window of this thread; false when it did not open.
    bool OpenEditor();
    // The host's message loop on this thread, until done() or the time is up. The timer
    // idles the editor every 30 ms and, with repaint set, has it paint again without pause.
    void Serve(const std::function<bool()>& done, double ms);
    // The user-interface thread's calls of the instance (its timer's idle and repaints).
    HostCalls& UiCalls() { return *m_uiCalls; }
    // The instance is closed: the timer calls nothing of it, and for the next instance the
    // calls of the user-interface thread start again. The editor's window is kept for the
    // check that it went with the instance.
    void ForgetInstance();
    // Destroys the host's window (with the editor's window inside, when it is still there).
    void DestroyHostWindow();
    // FreeLibrary of the host's one reference, from any thread; the image is then gone for
    // the fault report.
    void FreeTheLibrary();
    bool LibraryGone() const;
    // The instance has deleted the editor's window: it is no window any more.
    bool EditorWindowGone() const { return !editor || !IsWindow(editor); }

    std::string path;
    HMODULE module = nullptr;
    bool poisoning = false;
    AEffect* effect = nullptr;
    HWND window = nullptr;
    HWND editor = nullptr;
    bool repaint = false;

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD);

    UINT_PTR m_timer = 0;
    std::unique_ptr<HostCalls> m_uiCalls;
    std::atomic<bool> m_freed{false};
};

// The host's callback: the version, nothing else.
VstIntPtr VSTCALLBACK AnswerVersionOnly(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float);
