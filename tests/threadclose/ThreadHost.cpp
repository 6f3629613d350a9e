/*
 * Drives a VST plug-in from several threads so that tests can close it while calls are under way.
 * The thread that builds a ThreadHost loads the library, makes the instance, opens the editor and
 * must run Serve, since Tick fires only from its messages; an AudioThread renders blocks beside
 * it. Both send their repeated calls through a HostCalls of their own, which a closer stops
 * without waiting for a running call. A stopped HostCalls stays stopped, so ForgetInstance
 * installs a new one.
 */
#include "tests/threadclose/ThreadHost.h"

#include <emmintrin.h>
#include <map>
#include <mutex>
#include <vector>
#include "tests/support/FaultNames.h"
#include "tests/support/PoisonedFree.h"
#include "tests/support/RunProgram.h"
#include "tests/support/StreamFixtures.h"
#include "tests/support/Watchdog.h"

namespace {
constexpr UINT kTimerMs = 30;
constexpr double kBlockRate = 44100.0;
}

std::string PackedPlugin(const ArchiveBytes& archive, const std::string& name)
{
    static ScratchFolder folder;
    static std::mutex lock;
    static std::map<std::string, std::string> made;
    std::lock_guard<std::mutex> guard(lock);
    // Only the name is looked up, so each archive needs its own. The lock is held while the packer
    // runs, which keeps two threads from writing the same files; a failed run is not remembered.
    auto found = made.find(name);
    if (found != made.end())
        return found->second;
    const std::string plugin = folder.Path("RavelboxClose-" + name + ".dll");
    const std::string qvl = folder.Path(name + ".qvl");
    WriteBytes(qvl, std::vector<uint8_t>(archive.begin(), archive.end()));
    const ProgramResult packed =
        RunProgram(ToolPath("pack.exe"), {ToolPath("..\\RavelboxVST2.dll"), plugin, "schematic.qvl=" + qvl});
    if (packed.exitCode != 0)
        return "";
    made[name] = plugin;
    return plugin;
}

VstIntPtr VSTCALLBACK AnswerVersionOnly(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// ---- HostCalls ----

bool HostCalls::Make(const std::function<void()>& call)
{
    // Phase 1 must be set before m_stop is read, as Stop writes the flag before it reads the
    // phase: either this thread sees the stop, or Stop sees the 1 and waits. In the other order a
    // call could begin after Stop had returned.
    m_phase = 1;
    if (m_stop) {
        m_phase = 0;
        return false;
    }
    m_callSince = NowMs();
    m_phase = 2;
    call();
    m_callSince = 0.0;
    m_phase = 0;
    return true;
}

void HostCalls::Stop()
{
    m_stop = true;
    // Phase 2 ends the wait too, so a call can stop its own HostCalls without hanging.
    while (m_phase == 1)
        _mm_pause();
}

// ---- AudioThread ----

AudioThread::AudioThread(AEffect* effect, const AudioPlan& plan) : m_effect(effect), m_plan(plan)
{
    m_thread = std::thread([this] { Run(); });
}

AudioThread::~AudioThread()
{
    // Without the stop, Join would wait for a loop that ends by itself only through
    // closeAfterBlocks.
    m_calls.Stop();
    Join();
}

void AudioThread::Join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void AudioThread::Run()
{
    std::vector<float> left(size_t(m_plan.frames)), right(size_t(m_plan.frames));
    float* outputs[2] = {left.data(), right.data()};
    const double blockMs = 1000.0 * m_plan.frames / kBlockRate;
    double next = NowMs();
    for (long long block = 0;; ++block) {
        // Each call of the block is one of the thread's calls: a stop between two of them
        // leaves the second one out.
        const int note = 48 + int(block / 8 % 24);
        // The chain ends at the first refused call. Note-on and note-off share block / 8 and so
        // match: blocks 9 and 13 both use note 49.
        const bool made = (!m_plan.beforeBlock || m_calls.Make([&] { m_plan.beforeBlock(block); })) &&
                          (block % 8 != 1 || m_calls.Make([&] { SendMidi(m_effect, 0x90, note, 100); })) &&
                          (block % 8 != 5 || m_calls.Make([&] { SendMidi(m_effect, 0x80, note, 0); })) &&
                          m_calls.Make([&] {
                              if (m_plan.call == BlockCall::Adding)
                                  m_effect->process(m_effect, nullptr, outputs, m_plan.frames);
                              else
                                  m_effect->processReplacing(m_effect, nullptr, outputs, m_plan.frames);
                          });
        if (!made)
            return;
        ++blocks;
        if (m_plan.closeAfterBlocks && blocks == m_plan.closeAt) {
            m_calls.Make(m_plan.closeAfterBlocks);
            m_calls.Stop();
            return;
        }
        if (!m_plan.paced)
            continue;
        // Deadlines build on the last one, so a late wake does not shift the pace (64 frames are
        // about 1.45 ms); a thread that fell behind restarts from now instead of rushing to catch
        // up.
        next += blockMs;
        if (next < NowMs())
            next = NowMs();
        while (NowMs() < next && !m_calls.Stopped())
            ::Sleep(1);
    }
}

// ---- ThreadHost ----

namespace {
// A timer callback gets no user pointer, so Tick finds its host here; a second live host would
// take over the first one's ticks.
ThreadHost* g_host = nullptr;

LRESULT CALLBACK HostWindowProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
}

ThreadHost::ThreadHost(const std::string& plugin, UINT faultExit) : path(plugin), m_uiCalls(new HostCalls)
{
    module = LoadLibraryA(path.c_str());
    if (!module)
        return;
    poisoning = PoisonFreesOf(module);
    NameFaultsOf(module, path, faultExit);
    g_host = this;
    m_timer = SetTimer(nullptr, 0, kTimerMs, &Tick);
}

ThreadHost::~ThreadHost()
{
    // The timer and g_host go first so that no tick reaches a half-destroyed host. This must run
    // on the building thread, which owns the timer and the window.
    if (m_timer)
        KillTimer(nullptr, m_timer);
    g_host = nullptr;
    DestroyHostWindow();
    FreeTheLibrary();
}

AEffect* ThreadHost::MakeInstance()
{
    auto entry = module ? reinterpret_cast<VstPluginMainProc>(GetProcAddress(module, "main")) : nullptr;
    effect = entry ? entry(&AnswerVersionOnly) : nullptr;
    if (!effect)
        return nullptr;
    effect->dispatcher(effect, effOpen, 0, 0, nullptr, 0.0f);
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, float(kBlockRate));
    effect->dispatcher(effect, effSetBlockSize, 0, 256, nullptr, 0.0f);
    effect->dispatcher(effect, effMainsChanged, 0, 1, nullptr, 0.0f);
    return effect;
}

bool ThreadHost::OpenEditor()
{
    if (!effect)
        return false;
    static const ATOM hostClass = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &HostWindowProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "RavelboxCloseHost";
        return RegisterClassA(&wc);
    }();
    (void)hostClass;
    if (!window)
        window = CreateWindowExA(0, "RavelboxCloseHost", "host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 0,
                                 0, 720, 520, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (!window || !effect->dispatcher(effect, effEditOpen, 0, 0, window, 0.0f))
        return false;
    editor = GetWindow(window, GW_CHILD);
    return editor != nullptr;
}

void ThreadHost::ForgetInstance()
{
    effect = nullptr;
    m_uiCalls.reset(new HostCalls);
}

void ThreadHost::DestroyHostWindow()
{
    if (window)
        DestroyWindow(window);
    window = nullptr;
}

void ThreadHost::FreeTheLibrary()
{
    // The exchange lets one caller through, so the reference is dropped once even when threads
    // race.
    if (!module || m_freed.exchange(true))
        return;
    MarkImageFreed();
    FreeLibrary(module);
}

bool ThreadHost::LibraryGone() const { return ImageGone(path); }

void ThreadHost::Serve(const std::function<bool()>& done, double ms)
{
    const double until = NowMs() + ms;
    while (!done() && NowMs() < until) {
        // The 5 ms limit lets a done() made true by another thread be noticed when no message
        // arrives.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}

void CALLBACK ThreadHost::Tick(HWND, UINT, UINT_PTR, DWORD)
{
    ThreadHost* h = g_host;
    if (!h || !h->effect)
        return;
    AEffect* effect = h->effect;
    HWND editor = h->editor;
    const bool repaint = h->repaint;
    h->m_uiCalls->Make([effect, editor, repaint] {
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
        // The handle can outlive its window. UpdateWindow paints before it returns, so the paint
        // is part of this call.
        if (repaint && editor && IsWindow(editor)) {
            InvalidateRect(editor, nullptr, FALSE);
            UpdateWindow(editor);
        }
    });
}
