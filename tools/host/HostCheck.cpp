#include "tools/host/HostCheck.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "tools/host/Events.h"
#include "tools/host/PluginHost.h"
#include "tools/host/ResourceCounts.h"

namespace {

constexpr int kLargestBlock = 4096;
constexpr int kFixedSizes[] = {1, 2, 3, 64, 255, 256, 257, 1024, 4096};
constexpr float kRates[] = {22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f};
constexpr float kQuickRates[] = {22050.0f, 44100.0f, 192000.0f};
constexpr int kChordNotes = 6;
constexpr int kInstancesAtOnce = 8;
constexpr long kLeastThreadRounds = 20;
constexpr long kBlocksPerStorm = 4;
constexpr DWORD kPacedRestMs = 2;
constexpr int kEditorWarmUpOpens = 2;
constexpr int kSettleBlocks = 400; // 2.3 s of blocks of 256: longer than a release lasts
// Growth per cycle from which a count is reported as a leak: any handle or GDI object that
// stays behind every cycle, or a kilobyte of heap.
constexpr double kLeakHandlesPerCycle = 0.5;
constexpr double kLeakGdiPerCycle = 0.5;
constexpr double kLeakHeapBytesPerCycle = 1024.0;

constexpr DWORD kLoadHangMs = 30000;  // a load of the plug-in in a process of its own
constexpr double kBlockSeconds = 256.0 / 44100.0;
// A block is late when it ends after the slot of the block this many places behind it,
// about one second of audio. A loaded test machine was seen to hold a thread back for a
// quarter of a second; a box shown on the audio thread and answered holds it longer, and
// is found by the thread that showed it besides.
constexpr int kBufferedBlocks = 172;
constexpr DWORD kIdleMs = 20;

// The counts of one check step, by the long and the quick form.
struct Rounds {
    int randomSizes;
    int threadBlocks;
    int editorOpens;
    int instances;
    int loads;          // with a display, and as many without
    int realTimeBlocks;
};
constexpr Rounds kLongRounds = {40, 2000, 200, 50, 20, 1723};  // 10 s of real time
constexpr Rounds kQuickRounds = {4, 150, 6, 10, 3, 345};        // 2 s

// ---- Reporting ----

class Findings {
public:
    void Add(const char* step, const std::string& what)
    {
        std::printf("  FINDING (%s): %s\n", step, what.c_str());
        std::fflush(stdout);
        ++m_count;
    }
    int Count() const { return m_count; }

private:
    int m_count = 0;
};

void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

// Ends the process with a message when a step does not finish in time: a plug-in that
// deadlocks would otherwise hold the check forever. It ends it with TerminateProcess, not
// ExitProcess: ExitProcess takes the loader lock, stops the other threads wherever they
// stand and then runs every library's unload, which waits for ever on a lock that a stopped
// thread held (the plug-in's own, the heap's) or on the loader lock itself.
class StepWatchdog {
public:
    StepWatchdog(const char* step, DWORD limitMs)
        : m_step(step), m_limitMs(limitMs), m_done(CreateEventA(nullptr, TRUE, FALSE, nullptr))
    {
        m_thread = CreateThread(nullptr, 0, &Watch, this, 0, nullptr);
    }
    ~StepWatchdog()
    {
        SetEvent(m_done);
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        CloseHandle(m_done);
    }
    StepWatchdog(const StepWatchdog&) = delete;
    StepWatchdog& operator=(const StepWatchdog&) = delete;

private:
    static DWORD WINAPI Watch(void* self)
    {
        auto* dog = static_cast<StepWatchdog*>(self);
        if (WaitForSingleObject(dog->m_done, dog->m_limitMs) == WAIT_TIMEOUT) {
            std::printf("  FINDING (%s): the step hung for %lu s (a deadlock?)\n", dog->m_step,
                        static_cast<unsigned long>(dog->m_limitMs / 1000));
            std::fflush(stdout);
            TerminateProcess(GetCurrentProcess(), kExitFindings);
        }
        return 0;
    }
    const char* m_step;
    DWORD m_limitMs;
    HANDLE m_done;
    HANDLE m_thread = nullptr;
};

// ---- The plug-in ----

class Library {
public:
    ~Library()
    {
        if (m_module) {
            PluginStep step("unloading the library (DllMain)");
            FreeLibrary(m_module);
        }
    }
    int Load(const std::string& path, std::string& error)
    {
        return LoadPluginLibrary(path, m_module, m_entry, error);
    }
    // A new instance, opened as hosts open one; null when the entry gives no usable record.
    AEffect* Make()
    {
        AEffect* e;
        {
            PluginStep step("its entry main");
            e = m_entry(&HostCallback);
        }
        if (!e || e->magic != kEffectMagic || !e->dispatcher || !e->processReplacing || !e->process)
            return nullptr;
        Call(e, effOpen);
        Call(e, effSetSampleRate, 0, 0, nullptr, 44100.0f);
        Call(e, effSetBlockSize, 0, kLargestBlock);
        return e;
    }
    static VstIntPtr Call(AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                          float opt = 0.0f)
    {
        PluginStep step("the dispatcher");
        return e->dispatcher(e, opcode, index, value, ptr, opt);
    }
    static void Close(AEffect* e)
    {
        PluginStep step("effClose");
        e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
    }

private:
    HMODULE m_module = nullptr;
    VstPluginMainProc m_entry = nullptr;
};

// ---- Audio ----

// What the outputs held: every sample is looked at.
struct OutputScan {
    long long samples = 0;
    long long nans = 0;
    long long infinities = 0;
    long long denormals = 0;
    float peak = 0.0f;

    void Add(float* const* outputs, int channels, int n)
    {
        for (int c = 0; c < channels; ++c) {
            for (int i = 0; i < n; ++i) {
                const float v = outputs[c][i];
                if (std::isnan(v))
                    ++nans;
                else if (std::isinf(v))
                    ++infinities;
                else if (v != 0.0f && std::fabs(v) < FLT_MIN)
                    ++denormals;
                else
                    peak = std::max(peak, std::fabs(v));
            }
        }
        samples += static_cast<long long>(channels) * n;
    }
    void Merge(const OutputScan& other)
    {
        samples += other.samples;
        nans += other.nans;
        infinities += other.infinities;
        denormals += other.denormals;
        peak = std::max(peak, other.peak);
    }
    std::string Text() const
    {
        char text[160];
        std::snprintf(text, sizeof text, "%lld samples, peak %.4f, %lld NaN, %lld infinite, %lld denormal", samples,
                      static_cast<double>(peak), nans, infinities, denormals);
        return text;
    }
    void Judge(Findings& findings, const char* step) const
    {
        if (nans || infinities || denormals)
            findings.Add(step, "outputs not clean: " + Text());
    }
};

// The host's buffers for one instance: inputs carry a quiet sine, outputs are zeroed
// before every call, as hosts do.
class Buffers {
public:
    explicit Buffers(AEffect* e)
        : m_inputs(static_cast<size_t>(std::max(0, std::min(e->numInputs, 64)))),
          m_outputs(static_cast<size_t>(std::max(0, std::min(e->numOutputs, 64))))
    {
        for (auto& channel : m_inputs) {
            channel.resize(kLargestBlock);
            for (int i = 0; i < kLargestBlock; ++i)
                channel[static_cast<size_t>(i)] = 0.1f * std::sin(0.05f * static_cast<float>(i));
            m_inputPointers.push_back(channel.data());
        }
        for (auto& channel : m_outputs) {
            channel.resize(kLargestBlock);
            m_outputPointers.push_back(channel.data());
        }
        m_inputPointers.push_back(nullptr);
        m_outputPointers.push_back(nullptr);
    }
    void Render(AEffect* e, int n, bool replacing, OutputScan& scan)
    {
        for (auto& channel : m_outputs)
            std::fill(channel.begin(), channel.begin() + n, 0.0f);
        {
            PluginStep step(replacing ? "processReplacing" : "process");
            (replacing ? e->processReplacing : e->process)(e, m_inputPointers.data(), m_outputPointers.data(), n);
        }
        scan.Add(m_outputPointers.data(), static_cast<int>(m_outputs.size()), n);
    }

private:
    std::vector<std::vector<float>> m_inputs;
    std::vector<std::vector<float>> m_outputs;
    std::vector<float*> m_inputPointers;
    std::vector<float*> m_outputPointers;
};

// A sysex event as hosts lay it out: the common head, then the dump's length and address.
struct SysexRecord {
    VstInt32 type;
    VstInt32 byteSize;
    VstInt32 deltaFrames;
    VstInt32 flags;
    VstInt32 dumpBytes;
    VstIntPtr reserved1;
    char* dump;
    VstIntPtr reserved2;
};

// A list of events for one effProcessEvents call, kept alive for the call.
class EventBatch {
public:
    void Midi(BYTE status, BYTE data1, BYTE data2, int deltaFrames = 0, VstInt32 byteSize = sizeof(VstMidiEvent))
    {
        auto event = std::make_unique<VstMidiEvent>();
        std::memset(event.get(), 0, sizeof(VstMidiEvent));
        event->type = kVstMidiType;
        event->byteSize = byteSize;
        event->deltaFrames = deltaFrames;
        event->midiData[0] = static_cast<char>(status);
        event->midiData[1] = static_cast<char>(data1);
        event->midiData[2] = static_cast<char>(data2);
        m_pointers.push_back(reinterpret_cast<VstEvent*>(event.get()));
        m_midi.push_back(std::move(event));
    }
    void Sysex(int bytes)
    {
        auto dump = std::make_unique<std::vector<char>>(static_cast<size_t>(bytes), '\x55');
        auto event = std::make_unique<SysexRecord>();
        std::memset(event.get(), 0, sizeof(SysexRecord));
        event->type = kVstSysExType;
        event->byteSize = sizeof(SysexRecord);
        event->dumpBytes = bytes;
        event->dump = dump->data();
        m_pointers.push_back(reinterpret_cast<VstEvent*>(event.get()));
        m_sysex.push_back(std::move(event));
        m_dumps.push_back(std::move(dump));
    }
    int Size() const { return static_cast<int>(m_pointers.size()); }
    void Send(AEffect* e)
    {
        std::vector<BYTE> list(sizeof(VstEvents) + m_pointers.size() * sizeof(VstEvent*));
        auto* events = reinterpret_cast<VstEvents*>(list.data());
        events->numEvents = static_cast<VstInt32>(m_pointers.size());
        for (size_t i = 0; i < m_pointers.size(); ++i)
            events->events[i] = m_pointers[i];
        PluginStep step("the dispatcher (effProcessEvents)");
        e->dispatcher(e, effProcessEvents, 0, 0, events, 0.0f);
    }

private:
    std::vector<std::unique_ptr<VstMidiEvent>> m_midi;
    std::vector<std::unique_ptr<SysexRecord>> m_sysex;
    std::vector<std::unique_ptr<std::vector<char>>> m_dumps;
    std::vector<VstEvent*> m_pointers;
};

void Chord(AEffect* e, int root, bool on)
{
    EventBatch batch;
    for (int k = 0; k < kChordNotes; ++k)
        batch.Midi(on ? 0x90 : 0x80, static_cast<BYTE>(root + 4 * k), on ? 100 : 0, k);
    batch.Send(e);
}

// ---- Threads of the checks ----

double Now()
{
    LARGE_INTEGER count, frequency;
    QueryPerformanceCounter(&count);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(count.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// How an audio thread paces its blocks: one after another, with a little rest after each
// as a host's thread has between its blocks, or at the pace of real time, block b due when
// its slot begins and late when it ends more than kBufferedBlocks slots after its own, the
// time a host's output buffer gives it.
enum class Pace { Free, Rests, RealTime };

// Renders blocks of 256 with chords on a thread of its own, as a host's audio thread does.
class AudioThread {
public:
    AudioThread(AEffect* e, int blocks, Pace pace = Pace::Free) : m_effect(e), m_blocks(blocks), m_pace(pace)
    {
        m_thread = CreateThread(nullptr, 0, &Run, this, 0, &m_threadId);
    }
    ~AudioThread() { Join(); }
    void Join()
    {
        if (!m_thread)
            return;
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
        m_thread = nullptr;
    }
    // The thread ends after the block it is rendering.
    void Stop() { m_stop = true; }
    long Blocks() const { return m_blocksDone; }
    bool Stopped() const { return m_stop; }
    bool Finished() const { return m_finished; }
    DWORD ThreadId() const { return m_threadId; }
    const OutputScan& Scan() const { return m_scan; }
    // With Pace::RealTime: the blocks that ended too late, and the longest a block ended
    // after its own slot.
    int LateBlocks() const { return m_late; }
    double WorstLatenessMs() const { return m_worstMs; }

private:
    static DWORD WINAPI Run(void* self)
    {
        auto* audio = static_cast<AudioThread*>(self);
        audio->Render();
        audio->m_finished = true;
        return 0;
    }
    void Render()
    {
        Buffers buffers(m_effect);
        const double start = Now();
        for (int b = 0; b < m_blocks && !m_stop; ++b) {
            const double due = start + b * kBlockSeconds;
            while (m_pace == Pace::RealTime && Now() < due)
                Sleep(1);
            if (b % 16 == 0)
                Chord(m_effect, 48 + (b / 16) % 24, true);
            if (b % 16 == 6)
                Chord(m_effect, 48 + (b / 16) % 24, false);
            buffers.Render(m_effect, 256, true, m_scan);
            ++m_blocksDone;
            if (m_pace == Pace::Rests)
                Sleep(kPacedRestMs);
            if (m_pace == Pace::RealTime) {
                const double afterSlot = Now() - (due + kBlockSeconds);
                m_worstMs = std::max(m_worstMs, afterSlot * 1000.0);
                if (afterSlot > kBufferedBlocks * kBlockSeconds)
                    ++m_late;
            }
        }
    }
    AEffect* m_effect;
    int m_blocks;
    Pace m_pace;
    OutputScan m_scan;
    int m_late = 0;
    double m_worstMs = 0.0;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finished{false};
    std::atomic<long> m_blocksDone{0};
    DWORD m_threadId = 0;
    HANDLE m_thread = nullptr;
};

// Runs a function on a thread of its own until told to stop.
class LoopThread {
public:
    template <typename F>
    explicit LoopThread(F body) : m_body(new Body<F>(body))
    {
        m_thread = CreateThread(nullptr, 0, &Run, this, 0, nullptr);
    }
    ~LoopThread()
    {
        m_stop = true;
        WaitForSingleObject(m_thread, INFINITE);
        CloseHandle(m_thread);
    }
    long Rounds() const { return m_rounds; }

private:
    struct BodyBase {
        virtual ~BodyBase() = default;
        virtual void Step(long round) = 0;
    };
    template <typename F>
    struct Body : BodyBase {
        explicit Body(F f) : f(f) {}
        void Step(long round) override { f(round); }
        F f;
    };
    static DWORD WINAPI Run(void* self)
    {
        auto* loop = static_cast<LoopThread*>(self);
        while (!loop->m_stop)
            loop->m_body->Step(loop->m_rounds++);
        return 0;
    }
    std::unique_ptr<BodyBase> m_body;
    std::atomic<bool> m_stop{false};
    std::atomic<long> m_rounds{0};
    HANDLE m_thread = nullptr;
};

// One storm round: note-ons and note-offs on every channel, a note-on of velocity 0 as
// running note-offs send it, statuses the plug-in does not know, system messages, data
// bytes without a status, sysex-typed events and odd record sizes.
void Storm(AEffect* e, long round, std::mt19937& rng)
{
    EventBatch batch;
    for (int channel = 0; channel < 16; ++channel) {
        const BYTE note = static_cast<BYTE>(24 + (round * 7 + channel * 5) % 96);
        batch.Midi(static_cast<BYTE>(0x90 | channel), note, static_cast<BYTE>(1 + rng() % 127), channel);
        batch.Midi(static_cast<BYTE>(0x90 | channel), note, 0, channel + 1);
        batch.Midi(static_cast<BYTE>(0x80 | channel), note, static_cast<BYTE>(rng()), channel + 2);
    }
    const BYTE others[] = {0xA0, 0xB0, 0xC0, 0xD0, 0xE0, 0xF0, 0xF1, 0xF2, 0xF7, 0xF8, 0xFA, 0xFE, 0xFF, 0x00, 0x45, 0x7F};
    for (BYTE status : others)
        batch.Midi(static_cast<BYTE>(status | (rng() % 16 & (status >= 0xF0 ? 0 : 0x0F))), static_cast<BYTE>(rng()),
                   static_cast<BYTE>(rng()), static_cast<int>(rng() % 256));
    batch.Sysex(static_cast<int>(1 + rng() % 64));
    const VstInt32 oddSizes[] = {0, 24, 1, -1, 1 << 20};
    for (VstInt32 size : oddSizes)
        batch.Midi(0x90, static_cast<BYTE>(rng() % 128), static_cast<BYTE>(rng()), 0, size);
    batch.Send(e);
    // Every note off again, so that the voices of the storm end.
    EventBatch off;
    for (int note = 0; note < 128; note += 1)
        off.Midi(0x80, static_cast<BYTE>(note), 0);
    off.Send(e);
}

// The environment of this process without the variable `name`, as CreateProcess takes it.
std::vector<char> EnvironmentWithout(const char* name)
{
    std::vector<char> block;
    char* strings = GetEnvironmentStringsA();
    const size_t nameLength = std::strlen(name);
    for (const char* entry = strings; *entry; entry += std::strlen(entry) + 1) {
        if (_strnicmp(entry, name, nameLength) == 0 && entry[nameLength] == '=')
            continue;
        block.insert(block.end(), entry, entry + std::strlen(entry) + 1);
    }
    FreeEnvironmentStringsA(strings);
    block.push_back(0);
    block.push_back(0);
    return block;
}

// How a load in a process of its own ended.
enum class LoadEnd { Exited, Hung, NotStarted };

// Runs this host on the plug-in with --info, its output dropped; `environment` null for
// this process's own. The exit code is set when it exited.
LoadEnd LoadInOwnProcess(const std::string& plugin, std::vector<char>* environment, DWORD& exitCode)
{
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string command = std::string("\"") + self + "\" \"" + plugin + "\" --info";
    SECURITY_ATTRIBUTES inherit = {sizeof inherit, nullptr, TRUE};
    HANDLE nul = CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_EXISTING, 0, nullptr);
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessA(nullptr, &command[0], nullptr, nullptr, TRUE, 0,
                                        environment ? environment->data() : nullptr, nullptr, &startup, &process);
    CloseHandle(nul);
    if (!started)
        return LoadEnd::NotStarted;
    LoadEnd end = LoadEnd::Exited;
    if (WaitForSingleObject(process.hProcess, kLoadHangMs) == WAIT_TIMEOUT) {
        TerminateProcess(process.hProcess, kExitCrash);
        WaitForSingleObject(process.hProcess, kLoadHangMs);
        end = LoadEnd::Hung;
    }
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return end;
}

// ---- The editor's window ----

const char kCheckFrameClass[] = "HostCheckFrame";

void PumpMessages()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

HWND MakeFrame(int width, int height)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kCheckFrameClass;
    RegisterClassA(&wc);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_CLIPCHILDREN;
    RECT r = {0, 0, width, height};
    AdjustWindowRectEx(&r, style, FALSE, 0);
    HWND frame = CreateWindowExA(0, kCheckFrameClass, "host: check", style, 0, 0, r.right - r.left, r.bottom - r.top,
                                 nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (frame) {
        ShowWindow(frame, SW_SHOWNOACTIVATE);
        PumpMessages();
    }
    return frame;
}

std::string Counts(const ResourceCounts& c)
{
    char text[128];
    std::snprintf(text, sizeof text, "%ld handles, %ld GDI objects, %lld heap bytes", c.handles, c.gdiObjects,
                  c.heapBytes);
    return text;
}

// The number of cycles after which the count stood higher than ever before: every cycle of
// a leak, but only one for an object made once (a cache the plug-in or the system makes
// lazily the first time a path runs) however many objects that makes.
int CyclesThatRose(long before, const std::vector<long>& afterEachCycle)
{
    int rose = 0;
    long highest = before;
    for (long count : afterEachCycle) {
        if (count > highest)
            ++rose;
        highest = std::max(highest, count);
    }
    return rose;
}

// Reports a growth of handles or GDI objects of at least the threshold per cycle as a leak,
// when the count rose after every other cycle at least; a growth in fewer cycles was made
// once and is noted. Without counts after each cycle, the growth alone is judged.
void JudgeObjects(Findings& findings, const char* step, const char* what, double perCycle, double threshold,
                  long before, const std::vector<long>& afterEachCycle)
{
    if (perCycle < threshold)
        return;
    const int cycles = static_cast<int>(afterEachCycle.size());
    const int rose = CyclesThatRose(before, afterEachCycle);
    if (cycles == 0 || 2 * rose >= cycles)
        findings.Add(step, std::string(what) + " leak: " + std::to_string(perCycle) + " per cycle");
    else
        Say("  note: the %s grew in %d of %d cycles only, made once rather than by every cycle\n", what, rose,
            cycles);
}

// Reports the growth per cycle between two measurements, and a leak when it is more than
// a cycle can leave behind by chance. Counts taken after each cycle, when given, tell a
// growth of every cycle from objects made once.
void JudgeGrowth(Findings& findings, const char* step, const ResourceCounts& before, const ResourceCounts& after,
                 int cycles, const std::vector<ResourceCounts>& afterEachCycle = {})
{
    const double handles = static_cast<double>(after.handles - before.handles) / cycles;
    const double gdi = static_cast<double>(after.gdiObjects - before.gdiObjects) / cycles;
    const double heap = static_cast<double>(after.heapBytes - before.heapBytes) / cycles;
    Say("  before: %s\n  after:  %s\n  growth per cycle: %.2f handles, %.2f GDI objects, %.0f heap bytes\n",
        Counts(before).c_str(), Counts(after).c_str(), handles, gdi, heap);
    std::vector<long> handleCounts, gdiCounts;
    for (const ResourceCounts& c : afterEachCycle) {
        handleCounts.push_back(c.handles);
        gdiCounts.push_back(c.gdiObjects);
    }
    JudgeObjects(findings, step, "handles", handles, kLeakHandlesPerCycle, before.handles, handleCounts);
    JudgeObjects(findings, step, "GDI objects", gdi, kLeakGdiPerCycle, before.gdiObjects, gdiCounts);
    if (heap >= kLeakHeapBytesPerCycle)
        findings.Add(step, "heap memory leaks: " + std::to_string(static_cast<long long>(heap)) + " bytes per cycle");
}

// ---- The steps ----

class Checker {
public:
    Checker(Library& library, const std::string& pluginPath, const CheckOptions& options)
        : m_library(library), m_pluginPath(pluginPath), m_rounds(options.quick ? kQuickRounds : kLongRounds), m_quick(options.quick),
          m_stepLimitMs(options.stepLimitSeconds * 1000), m_rng(options.seed)
    {
    }
    int FindingCount() const { return m_findings.Count(); }

    void Counting()
    {
        const char* step = "counting";
        Say("step %s: known allocations against the counts of handles, GDI objects and heap bytes\n", step);
        std::string text;
        const bool trusted = ProveCounting(text);
        Say("  %s\n", text.c_str());
        if (!trusted)
            m_findings.Add(step, "the counting does not see what was allocated; the leak figures cannot be trusted");
    }

    void BlockSizes()
    {
        const char* step = "block sizes";
        StepWatchdog dog(step, m_stepLimitMs);
        Say("step %s: sizes 1, 2, 3, 64, 255, 256, 257, 1024, 4096 and %d random ones, with processReplacing and "
            "process, at every sample rate, effMainsChanged off and on between the sizes\n",
            step, m_rounds.randomSizes);
        AEffect* e = Make(step);
        if (!e)
            return;
        std::vector<int> sizes(std::begin(kFixedSizes), std::end(kFixedSizes));
        std::uniform_int_distribution<int> size(1, kLargestBlock);
        for (int i = 0; i < m_rounds.randomSizes; ++i)
            sizes.push_back(size(m_rng));
        Buffers buffers(e);
        OutputScan all;
        const float* rates = m_quick ? kQuickRates : kRates;
        const size_t rateCount = m_quick ? std::size(kQuickRates) : std::size(kRates);
        Library::Call(e, effMainsChanged, 0, 1);
        for (size_t r = 0; r < rateCount; ++r) {
            Library::Call(e, effMainsChanged, 0, 0);
            Library::Call(e, effSetSampleRate, 0, 0, nullptr, rates[r]);
            Library::Call(e, effMainsChanged, 0, 1);
            OutputScan scan;
            int blocks = 0;
            for (int n : sizes) {
                for (bool replacing : {true, false}) {
                    Chord(e, 48 + blocks % 24, true);
                    buffers.Render(e, n, replacing, scan);
                    buffers.Render(e, n, replacing, scan);
                    Chord(e, 48 + blocks % 24, false);
                    buffers.Render(e, n, replacing, scan);
                    blocks += 3;
                }
                Library::Call(e, effMainsChanged, 0, 0);
                Library::Call(e, effMainsChanged, 0, 1);
            }
            Say("  %6.0f Hz: %d blocks, %s\n", static_cast<double>(rates[r]), blocks, scan.Text().c_str());
            scan.Judge(m_findings, step);
            all.Merge(scan);
        }
        Library::Call(e, effMainsChanged, 0, 0);
        Library::Close(e);
        if (all.peak == 0.0f)
            Say("  note: the outputs stayed silent\n");
    }

    void Threads()
    {
        const char* step = "threads";
        StepWatchdog dog(step, m_stepLimitMs);
        Say("step %s: %d blocks rendered on an audio thread while a second thread sets and reads the parameters "
            "and a third sends MIDI storms\n",
            step, m_rounds.threadBlocks);
        AEffect* e = Make(step);
        if (!e)
            return;
        Library::Call(e, effMainsChanged, 0, 1);
        long parameterRounds = 0, stormRounds = 0;
        std::atomic<bool> badValue{false};
        {
            const VstInt32 params = e->numParams;
            std::mt19937 paramRng(m_rng());
            std::mt19937 stormRng(m_rng());
            AudioThread audio(e, 1 << 30);
            LoopThread parameters([&](long round) {
                if (params <= 0) {
                    Sleep(1);
                    return;
                }
                const VstInt32 index = static_cast<VstInt32>(round % params);
                // Mostly values in range, now and then what careless hosts send.
                const float odd[] = {-1.0f, 2.0f, NAN, INFINITY, -INFINITY, 1e30f};
                const float value = round % 10 == 9 ? odd[paramRng() % std::size(odd)]
                                                    : static_cast<float>(paramRng() % 1001) / 1000.0f;
                {
                    PluginStep s("setParameter");
                    e->setParameter(e, index, value);
                }
                float read;
                {
                    PluginStep s("getParameter");
                    read = e->getParameter(e, index);
                }
                if (!(read >= 0.0f && read <= 1.0f))
                    badValue = true;
            });
            // A storm every few blocks: every note of one starts a voice that sounds out its
            // release, and storms without a pause would pile up voices faster than any
            // block can render them.
            long stormBlock = -kBlocksPerStorm;
            LoopThread storms([&](long round) {
                while (audio.Blocks() < stormBlock + kBlocksPerStorm && !audio.Stopped())
                    Sleep(0);
                stormBlock = audio.Blocks();
                Storm(e, round, stormRng);
            });
            // The audio thread renders its blocks, and on until the other two have done a
            // few rounds each beside it.
            while (audio.Blocks() < m_rounds.threadBlocks || parameters.Rounds() < kLeastThreadRounds ||
                   storms.Rounds() < kLeastThreadRounds)
                Sleep(1);
            audio.Stop();
            audio.Join();
            parameterRounds = parameters.Rounds();
            stormRounds = storms.Rounds();
            Say("  %ld blocks, %ld parameter rounds, %ld storms of %d events; audio: %s\n", audio.Blocks(),
                parameterRounds, stormRounds,
                16 * 3 + 16 + 1 + 5 + 128, audio.Scan().Text().c_str());
            audio.Scan().Judge(m_findings, step);
        }
        if (badValue)
            m_findings.Add(step, "getParameter answered a value outside 0..1");
        Library::Call(e, effMainsChanged, 0, 0);
        Library::Close(e);
    }

    void Loads()
    {
        const char* step = "loads";
        Say("step %s: the plug-in loaded %d times with the display and %d times without (DISPLAY unset), each by "
            "this host with --info in a process of its own; one that runs %lu s has hung\n",
            step, m_rounds.loads, m_rounds.loads, static_cast<unsigned long>(kLoadHangMs / 1000));
        std::vector<char> noDisplay = EnvironmentWithout("DISPLAY");
        for (bool display : {true, false}) {
            int hung = 0, crashed = 0, noEffect = 0, loaded = 0;
            for (int i = 0; i < m_rounds.loads; ++i) {
                DWORD exitCode = 0;
                const LoadEnd end = LoadInOwnProcess(m_pluginPath, display ? nullptr : &noDisplay, exitCode);
                if (end == LoadEnd::NotStarted) {
                    m_findings.Add(step, "cannot start this host in a process of its own");
                    return;
                }
                if (end == LoadEnd::Hung)
                    ++hung;
                else if (exitCode == kExitCrash)
                    ++crashed;
                else if (exitCode == kExitPlugin)
                    ++noEffect;
                else if (exitCode == kExitOk)
                    ++loaded;
            }
            const char* where = display ? "with the display" : "without a display";
            Say("  %s: %d loaded, %d without an effect, %d crashed, %d hung\n", where, loaded, noEffect, crashed, hung);
            if (hung)
                m_findings.Add(step, std::to_string(hung) + " of " + std::to_string(m_rounds.loads) + " loads " + where +
                                         " hung");
            if (crashed)
                m_findings.Add(step, std::to_string(crashed) + " of " + std::to_string(m_rounds.loads) + " loads " +
                                         where + " crashed");
        }
    }

    void Messages()
    {
        const char* step = "messages";
        StepWatchdog dog(step, m_stepLimitMs);
        Say("step %s: %d blocks of 256 rendered in real time on an audio thread while this thread idles the effect "
            "every %lu ms as a host's user-interface thread does; a message box shown by the audio thread, or a "
            "block that ends more than %d blocks after its slot, is a finding\n",
            step, m_rounds.realTimeBlocks, static_cast<unsigned long>(kIdleMs), kBufferedBlocks);
        AEffect* e = Make(step);
        if (!e)
            return;
        const size_t before = MessageBoxesShown().size();
        Library::Call(e, effMainsChanged, 0, 1);
        AudioThread audio(e, m_rounds.realTimeBlocks, Pace::RealTime);
        while (!audio.Finished()) {
            Library::Call(e, effEditIdle);
            PumpMessages();
            Sleep(kIdleMs);
        }
        audio.Join();
        Library::Call(e, effMainsChanged, 0, 0);
        Library::Close(e);
        const std::vector<ShownMessageBox> shown = MessageBoxesShown();
        size_t onThisThread = 0;
        for (size_t i = before; i < shown.size(); ++i) {
            if (shown[i].thread == audio.ThreadId())
                m_findings.Add(step, "the audio thread showed a message box and waited for it: \"" + shown[i].text + "\"");
            else if (shown[i].thread == GetCurrentThreadId())
                ++onThisThread;
        }
        Say("  %lu message boxes shown, %lu of them on this thread; %d late blocks, the latest ended %.1f ms after "
            "its slot; audio: %s\n",
            static_cast<unsigned long>(shown.size() - before), static_cast<unsigned long>(onThisThread),
            audio.LateBlocks(), audio.WorstLatenessMs(), audio.Scan().Text().c_str());
        if (audio.LateBlocks())
            m_findings.Add(step, std::to_string(audio.LateBlocks()) + " blocks ended after their deadline");
        audio.Scan().Judge(m_findings, step);
    }

    void Editor()
    {
        const char* step = "editor";
        StepWatchdog dog(step, m_stepLimitMs);
        AEffect* e = Make(step);
        if (!e)
            return;
        if (!(e->flags & effFlagsHasEditor)) {
            Say("step %s: the plug-in has no editor; skipped\n", step);
            Library::Close(e);
            return;
        }
        Say("step %s: effEditGetRect before open, close and idle without open; opened and closed %d times with "
            "idle calls while audio renders; one instance's editor open while others are rendered and closed\n",
            step, m_rounds.editorOpens);
        ERect* rect = nullptr;
        Library::Call(e, effEditGetRect, 0, 0, &rect);
        int width = 600, height = 400;
        if (rect) {
            width = rect->right - rect->left;
            height = rect->bottom - rect->top;
            Say("  rectangle before open: %d x %d\n", width, height);
            if (width <= 0 || height <= 0 || width > 4096 || height > 4096) {
                m_findings.Add(step, "unusable editor rectangle");
                width = 600;
                height = 400;
            }
        } else {
            Say("  no rectangle before open\n");
        }
        Library::Call(e, effEditClose);
        Library::Call(e, effEditIdle);
        HWND frame = MakeFrame(width, height);
        if (!frame) {
            m_findings.Add(step, "no window for the editor (is there a display?)");
            Library::Close(e);
            return;
        }
        Host().editorFrame = frame;
        Library::Call(e, effMainsChanged, 0, 1);
        // The first opens, beside audio as the counted ones, make what the editor keeps for
        // its life; the counts are taken with every voice ended, so that they compare like
        // with like, and after every cycle, so that objects made once tell from a leak.
        {
            AudioThread audio(e, 1 << 30, Pace::Rests);
            OpenClose(e, frame, kEditorWarmUpOpens);
            audio.Stop();
        }
        Settle(e);
        const ResourceCounts before = MeasureResources();
        std::vector<ResourceCounts> afterEachCycle;
        OutputScan scan;
        {
            AudioThread audio(e, 1 << 30, Pace::Rests);
            OpenClose(e, frame, m_rounds.editorOpens, &afterEachCycle);
            audio.Stop();
            audio.Join();
            scan = audio.Scan();
        }
        Settle(e);
        const ResourceCounts after = MeasureResources();
        Say("  %d opens and closes while audio renders; audio: %s\n", m_rounds.editorOpens, scan.Text().c_str());
        JudgeGrowth(m_findings, step, before, after, m_rounds.editorOpens, afterEachCycle);
        scan.Judge(m_findings, step);

        // One editor open while other instances come, render and go on this thread.
        if (Library::Call(e, effEditOpen, 0, 0, frame) == 0)
            m_findings.Add(step, "effEditOpen answered 0");
        for (int i = 0; i < 4; ++i) {
            Library::Call(e, effEditIdle);
            PumpMessages();
            AEffect* other = Make(step);
            if (!other)
                break;
            Buffers buffers(other);
            OutputScan otherScan;
            Library::Call(other, effMainsChanged, 0, 1);
            Chord(other, 60, true);
            for (int b = 0; b < 8; ++b)
                buffers.Render(other, 256, true, otherScan);
            Library::Call(other, effMainsChanged, 0, 0);
            Library::Close(other);
            otherScan.Judge(m_findings, step);
        }
        Library::Call(e, effEditClose);
        Say("  another instance made, rendered and closed 4 times while the editor stayed open\n");
        Library::Call(e, effMainsChanged, 0, 0);
        Host().editorFrame = nullptr;
        Library::Close(e);
        DestroyWindow(frame);
        PumpMessages();
    }

    void Instances()
    {
        const char* step = "instances";
        StepWatchdog dog(step, m_stepLimitMs);
        Say("step %s: %d instances made and destroyed, %d at once rendering on threads of their own, destroyed in "
            "another order than made\n",
            step, m_rounds.instances, kInstancesAtOnce);
        // The first instances make what the plug-in keeps for the process (GDI+, tables).
        Cycle(step, 2);
        const ResourceCounts before = MeasureResources();
        OutputScan scan;
        int made = 0;
        while (made < m_rounds.instances) {
            const int group = std::min(kInstancesAtOnce, m_rounds.instances - made);
            scan.Merge(Cycle(step, group));
            made += group;
        }
        const ResourceCounts after = MeasureResources();
        Say("  audio: %s\n", scan.Text().c_str());
        scan.Judge(m_findings, step);
        JudgeGrowth(m_findings, step, before, after, m_rounds.instances);
    }

private:
    AEffect* Make(const char* step)
    {
        AEffect* e = m_library.Make();
        if (!e)
            m_findings.Add(step, "the entry gave no usable effect");
        return e;
    }

    // Opens and closes the editor; the counts after each cycle go to the list when given.
    void OpenClose(AEffect* e, HWND frame, int times, std::vector<ResourceCounts>* afterEachCycle = nullptr)
    {
        for (int i = 0; i < times; ++i) {
            if (Library::Call(e, effEditOpen, 0, 0, frame) == 0) {
                m_findings.Add("editor", "effEditOpen answered 0");
                return;
            }
            for (int k = 0; k < 2; ++k) {
                PumpMessages();
                Library::Call(e, effEditIdle);
            }
            RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            PumpMessages();
            Library::Call(e, effEditClose);
            PumpMessages();
            if (afterEachCycle)
                afterEachCycle->push_back(MeasureResources());
        }
    }

    // Every note off, and blocks until the releases are over and the voices have gone.
    static void Settle(AEffect* e)
    {
        EventBatch off;
        for (int note = 0; note < 128; ++note)
            off.Midi(0x80, static_cast<BYTE>(note), 0);
        off.Send(e);
        Buffers buffers(e);
        OutputScan ignored;
        for (int b = 0; b < kSettleBlocks; ++b)
            buffers.Render(e, 256, true, ignored);
    }

    // A group of instances made, rendered at once on threads of their own, and destroyed
    // in another order than made.
    OutputScan Cycle(const char* step, int count)
    {
        std::vector<AEffect*> group;
        for (int i = 0; i < count; ++i)
            if (AEffect* e = Make(step))
                group.push_back(e);
        OutputScan scan;
        {
            std::vector<std::unique_ptr<AudioThread>> threads;
            for (AEffect* e : group) {
                Library::Call(e, effMainsChanged, 0, 1);
                threads.push_back(std::make_unique<AudioThread>(e, 24));
            }
            for (auto& thread : threads) {
                thread->Join();
                scan.Merge(thread->Scan());
            }
        }
        std::shuffle(group.begin(), group.end(), m_rng);
        for (AEffect* e : group) {
            Library::Call(e, effMainsChanged, 0, 0);
            Library::Close(e);
        }
        return scan;
    }

    Library& m_library;
    std::string m_pluginPath;
    Rounds m_rounds;
    bool m_quick;
    DWORD m_stepLimitMs;
    std::mt19937 m_rng;
    Findings m_findings;
};

} // namespace

int RunCheck(const std::string& pluginPath, const CheckOptions& options)
{
    Library library;
    std::string error;
    const int code = library.Load(pluginPath, error);
    if (code != kExitOk) {
        std::fprintf(stderr, "host: error: %s\n", error.c_str());
        return code;
    }
    Say("check of %s (%s form, seed %u)\n", pluginPath.c_str(), options.quick ? "quick" : "long", options.seed);
    Checker checker(library, pluginPath, options);
    using Step = void (Checker::*)();
    const Step steps[] = {&Checker::Counting, &Checker::Loads,  &Checker::BlockSizes, &Checker::Threads,
                          &Checker::Messages, &Checker::Editor, &Checker::Instances};
    for (Step step : steps) {
        const DWORD start = GetTickCount();
        (checker.*step)();
        Say("  (%.1f s)\n", (GetTickCount() - start) / 1000.0);
    }
    const int found = checker.FindingCount();
    Say("check: %d finding%s\n", found, found == 1 ? "" : "s");
    return found ? kExitFindings : kExitOk;
}
