// A small plug-in that shows a host what it did: it writes every call it gets to the log
// file named by HOSTPROBE_LOG and marks each MIDI event in its output at the event's
// sample offset. HOSTPROBE_MODE changes it: "null" (no effect), "badmagic", "crash" (fault
// in the entry), "crashprocess" (fault in the first block), "noeditor", "noreplacing"
// (no effFlagsCanReplacing), "messagebox" (a message box from the entry), "audiobox" (a
// message box from the first block of every instance, on the audio thread), "nan" (a NaN in
// every block), "leak" (every instance keeps a handle, a GDI object and heap memory),
// "editorleak" (every editor open keeps a GDI object), "editoronce" (the fifth editor
// open of the process makes six GDI objects that it keeps, as a cache made lazily), "hang"
// (the first block never returns and holds the lock that the library's unload takes),
// "stuckbox" (as "audiobox"; while three or more instances live, the thread of the first box
// stops taking messages once its box is up, until another instance's box has been answered,
// as a thread busy in the window system does, and the other boxes come only then).
#include <windows.h>

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <mutex>
#include <vector>

#include "platform/vst/AEffEditor.h"
#include "platform/vst/AudioEffectX.h"

namespace {

constexpr int kEditorWidth = 160;
constexpr int kEditorHeight = 120;
constexpr VstInt32 kProbeParams = 3;
constexpr int kLazyCacheOpen = 5;
constexpr int kLazyCacheObjects = 6;

// What the "leak" mode keeps, so that the compiler keeps the allocation.
char* volatile g_kept = nullptr;

// The "stuckbox" mode: the instances alive, whether the box that stops taking messages has
// been claimed, and the two moments the boxes wait for. The waits are bounded, so that a
// host that never answers still ends. Only a host that renders many instances at once
// meets the stuck box; one or two at a time show plain boxes.
constexpr int kStuckBoxInstances = 3;
constexpr DWORD kStuckBoxWaitMs = 60000;
constexpr UINT kStuckBoxPollMs = 10;
// Longer than a host's watcher takes for a round of the windows, so that it finds the stuck
// box before the others come.
constexpr DWORD kOtherBoxesAfterMs = 500;
std::atomic<int> g_liveInstances{0};
std::atomic<bool> g_stuckBoxClaimed{false};
// A manual-reset event that the library's unload closes.
struct Event {
    ~Event() { CloseHandle(handle); }
    HANDLE handle = CreateEventA(nullptr, TRUE, FALSE, nullptr);
} g_stuckBoxUp, g_otherBoxAnswered;

BOOL CALLBACK FindVisibleBox(HWND window, LPARAM found)
{
    char name[8] = {};
    if (IsWindowVisible(window) && GetClassNameA(window, name, sizeof name) && std::strcmp(name, "#32770") == 0) {
        *reinterpret_cast<bool*>(found) = true;
        return FALSE;
    }
    return TRUE;
}

// In the box's own loop: once the box shows, the thread takes no message until another box
// has been answered. It stops at the first of two moments after the box is up: a round of
// its timer (which comes only while no other message waits), or the first message that the
// loop takes (a host's answer may come before that round).
UINT_PTR g_stuckTimer = 0;
HHOOK g_stuckHook = nullptr;

void StopTakingMessagesOnceUp()
{
    if (!g_stuckHook)
        return;
    bool up = false;
    EnumThreadWindows(GetCurrentThreadId(), &FindVisibleBox, reinterpret_cast<LPARAM>(&up));
    if (!up)
        return;
    KillTimer(nullptr, g_stuckTimer);
    UnhookWindowsHookEx(g_stuckHook);
    g_stuckHook = nullptr;
    SetEvent(g_stuckBoxUp.handle);
    WaitForSingleObject(g_otherBoxAnswered.handle, kStuckBoxWaitMs);
}

void CALLBACK StopOnTimer(HWND, UINT, UINT_PTR, DWORD) { StopTakingMessagesOnceUp(); }

LRESULT CALLBACK StopOnMessage(int code, WPARAM removed, LPARAM message)
{
    const LRESULT next = CallNextHookEx(nullptr, code, removed, message);
    if (code == HC_ACTION && removed == PM_REMOVE)
        StopTakingMessagesOnceUp();
    return next;
}

void StuckBoxBlock()
{
    if (g_liveInstances.load() >= kStuckBoxInstances && !g_stuckBoxClaimed.exchange(true)) {
        g_stuckHook = SetWindowsHookExA(WH_GETMESSAGE, &StopOnMessage, nullptr, GetCurrentThreadId());
        g_stuckTimer = SetTimer(nullptr, 0, kStuckBoxPollMs, &StopOnTimer);
        MessageBoxA(nullptr, "The probe's thread takes no messages while its box is up", "HostProbe", MB_OK);
        if (g_stuckHook) {
            KillTimer(nullptr, g_stuckTimer);
            UnhookWindowsHookEx(g_stuckHook);
            g_stuckHook = nullptr;
        }
        return;
    }
    const bool afterStuckBox = g_stuckBoxClaimed.load();
    if (afterStuckBox) {
        WaitForSingleObject(g_stuckBoxUp.handle, kStuckBoxWaitMs);
        Sleep(kOtherBoxesAfterMs);
    }
    MessageBoxA(nullptr, "The probe stops its block to say something", "HostProbe", MB_OK);
    if (afterStuckBox)
        SetEvent(g_otherBoxAnswered.handle);
}

// A lock of the library's own that its unload takes, as a plug-in's audio lock.
struct UnloadLock {
    ~UnloadLock() { std::lock_guard<std::mutex> wait(lock); }
    std::mutex lock;
} g_unloadLock;

std::string Mode()
{
    const char* mode = std::getenv("HOSTPROBE_MODE");
    return mode ? mode : "";
}

void Log(const char* format, ...)
{
    const char* path = std::getenv("HOSTPROBE_LOG");
    if (!path)
        return;
    FILE* f = std::fopen(path, "a");
    if (!f)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(f, format, args);
    va_end(args);
    std::fputc('\n', f);
    std::fclose(f);
}

// Paints its left half red and its right half blue.
LRESULT CALLBACK ProbeWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        RECT client;
        GetClientRect(window, &client);
        RECT left = client, right = client;
        left.right = client.right / 2;
        right.left = client.right / 2;
        HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(dc, &left, red);
        FillRect(dc, &right, blue);
        DeleteObject(red);
        DeleteObject(blue);
        EndPaint(window, &ps);
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

class ProbeEditor : public AEffEditor {
public:
    explicit ProbeEditor(AudioEffect* effect) : AEffEditor(effect)
    {
        m_rect = {0, 0, kEditorHeight, kEditorWidth};
    }
    ~ProbeEditor() override
    {
        if (m_window)
            DestroyWindow(m_window);
    }
    bool getRect(ERect** rect) override
    {
        Log("editGetRect");
        *rect = &m_rect;
        return true;
    }
    bool open(void* parent) override
    {
        Log("editOpen %s", IsWindow(static_cast<HWND>(parent)) ? "window" : "no-window");
        AEffEditor::open(parent);
        static int opens = 0;
        ++opens;
        if (Mode() == "editorleak")
            CreateRectRgn(0, 0, 1, 1);
        if (Mode() == "editoronce" && opens == kLazyCacheOpen)
            for (int i = 0; i < kLazyCacheObjects; ++i)
                CreateRectRgn(0, 0, 1, 1);
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &ProbeWindowProc;
        wc.hInstance = GetModuleHandleA("hostprobe.dll");
        wc.lpszClassName = "HostProbeEditor";
        RegisterClassA(&wc);
        m_window = CreateWindowExA(0, "HostProbeEditor", "", WS_CHILD | WS_VISIBLE, 0, 0, kEditorWidth,
                                   kEditorHeight, static_cast<HWND>(parent), nullptr, wc.hInstance, nullptr);
        return m_window != nullptr;
    }
    void close() override
    {
        Log("editClose");
        if (m_window)
            DestroyWindow(m_window);
        m_window = nullptr;
        AEffEditor::close();
    }
    void idle() override { Log("editIdle"); }

private:
    ERect m_rect;
    HWND m_window = nullptr;
};

class HostProbe : public AudioEffectX {
public:
    explicit HostProbe(audioMasterCallback host) : AudioEffectX(host, 1, kProbeParams)
    {
        setUniqueID(VstFourCC('P', 'r', 'b', '1'));
        cEffect.version = 0x1234;
        setNumInputs(0);
        setNumOutputs(2);
        isSynth();
        canProcessReplacing();
        if (Mode() == "noreplacing")
            canProcessReplacing(false);
        if (Mode() != "noeditor")
            setEditor(new ProbeEditor(this));
        for (float& v : m_values)
            v = 0.5f;
        ++g_liveInstances;
        if (Mode() == "leak") {
            CreateEventA(nullptr, TRUE, FALSE, nullptr);
            CreateRectRgn(0, 0, 1, 1);
            g_kept = new char[65536];
        }
    }
    ~HostProbe() override
    {
        --g_liveInstances;
        Log("destroyed");
    }

    void open() override { Log("open"); }
    void close() override { Log("close"); }
    void setSampleRate(float rate) override
    {
        Log("sampleRate %.0f", static_cast<double>(rate));
        AudioEffectX::setSampleRate(rate);
    }
    void setBlockSize(VstInt32 size) override
    {
        Log("blockSize %ld", static_cast<long>(size));
        AudioEffectX::setBlockSize(size);
    }
    void suspend() override { Log("mains 0"); }
    void resume() override
    {
        Log("mains 1");
        wantEvents();
    }
    void setParameter(VstInt32 index, float value) override
    {
        Log("setParameter %ld %.3f", static_cast<long>(index), static_cast<double>(value));
        if (index >= 0 && index < kProbeParams)
            m_values[index] = value;
    }
    float getParameter(VstInt32 index) override
    {
        return index >= 0 && index < kProbeParams ? m_values[index] : 0.0f;
    }
    void getParameterName(VstInt32 index, char* text) override
    {
        static const char* names[kProbeParams] = {"Gain", "VeryLongParameterName", "Pan"};
        CopyHostText(text, index >= 0 && index < kProbeParams ? names[index] : "", kVstTextBufferBytes - 1);
    }
    void getParameterDisplay(VstInt32 index, char* text) override
    {
        std::snprintf(text, kVstTextBufferBytes, "%.3f", static_cast<double>(getParameter(index)));
    }
    void getParameterLabel(VstInt32 index, char* text) override
    {
        static const char* labels[kProbeParams] = {"dB", "", "%"};
        CopyHostText(text, index >= 0 && index < kProbeParams ? labels[index] : "", kVstTextBufferBytes - 1);
    }
    bool getEffectName(char* name) override
    {
        CopyHostText(name, "HostProbe", kVstMaxEffectNameLen);
        return true;
    }
    bool getVendorString(char* text) override
    {
        CopyHostText(text, "ProbeWorks", kVstMaxVendorStrLen);
        return true;
    }
    VstInt32 getVendorVersion() override { return 7; }
    VstInt32 canDo(char* text) override
    {
        if (std::strcmp(text, "receiveVstEvents") == 0 || std::strcmp(text, "receiveVstMidiEvent") == 0)
            return 1;
        return std::strcmp(text, "receiveVstTimeInfo") == 0 ? -1 : 0;
    }

    VstInt32 processEvents(VstEvents* events) override
    {
        std::string line = "events " + std::to_string(events->numEvents);
        // Hosts under test send events from threads of their own while blocks render.
        std::lock_guard<std::mutex> lock(m_pendingLock);
        m_pending.clear();
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            const VstEvent* e = events->events[i];
            if (e->type != kVstMidiType)
                continue;
            const auto* m = reinterpret_cast<const VstMidiEvent*>(e);
            Marker marker = {m->deltaFrames, static_cast<unsigned char>(m->midiData[0]),
                             static_cast<unsigned char>(m->midiData[1]), static_cast<unsigned char>(m->midiData[2])};
            m_pending.push_back(marker);
            line += " " + std::to_string(marker.status) + "," + std::to_string(marker.data1) + "," +
                    std::to_string(marker.data2) + "@" + std::to_string(marker.delta);
        }
        Log("%s", line.c_str());
        return 1;
    }
    void processReplacing(float** inputs, float** outputs, VstInt32 frames) override
    {
        Block("processReplacing", outputs, frames);
        for (int c = 0; c < 2; ++c)
            std::memset(outputs[c], 0, sizeof(float) * frames);
        Mark(outputs, frames);
        (void)inputs;
    }
    void process(float** inputs, float** outputs, VstInt32 frames) override
    {
        Block("process", outputs, frames);
        Mark(outputs, frames);
        (void)inputs;
    }

private:
    struct Marker {
        VstInt32 delta;
        unsigned char status, data1, data2;
    };

    // Logs the call and whether the host handed over zeroed outputs.
    void Block(const char* name, float** outputs, VstInt32 frames)
    {
        if (Mode() == "crashprocess")
            *static_cast<volatile int*>(nullptr) = 1;
        if (Mode() == "hang") {
            g_unloadLock.lock.lock();
            Sleep(INFINITE);
        }
        if (Mode() == "audiobox" && !m_boxShown) {
            m_boxShown = true;
            MessageBoxA(nullptr, "The probe stops its block to say something", "HostProbe", MB_OK);
        }
        if (Mode() == "stuckbox" && !m_boxShown) {
            m_boxShown = true;
            StuckBoxBlock();
        }
        bool dirty = false;
        for (int c = 0; c < 2; ++c) {
            for (VstInt32 i = 0; i < frames; ++i)
                dirty = dirty || outputs[c][i] != 0.0f;
        }
        Log("%s %ld%s", name, static_cast<long>(frames), dirty ? " dirty" : "");
    }

    // Left: the status byte / 256; right: (data 1 * 128 + data 2) / 16384.
    void Mark(float** outputs, VstInt32 frames)
    {
        if (Mode() == "nan" && frames > 0)
            outputs[0][frames / 2] = NAN;
        std::lock_guard<std::mutex> lock(m_pendingLock);
        for (const Marker& m : m_pending) {
            if (m.delta < 0 || m.delta >= frames) {
                Log("event outside the block: offset %ld of %ld", static_cast<long>(m.delta), static_cast<long>(frames));
                continue;
            }
            outputs[0][m.delta] += m.status / 256.0f;
            outputs[1][m.delta] += (m.data1 * 128 + m.data2) / 16384.0f;
        }
        m_pending.clear();
    }

    float m_values[kProbeParams];
    bool m_boxShown = false;
    std::vector<Marker> m_pending;
    std::mutex m_pendingLock;
};

} // namespace

extern "C" AEffect* HostProbeMain(audioMasterCallback host)
{
    std::string mode = Mode();
    Log("main %s", mode.empty() ? "normal" : mode.c_str());
    if (mode == "null")
        return nullptr;
    if (mode == "crash")
        *static_cast<volatile int*>(nullptr) = 1;
    if (mode == "messagebox")
        MessageBoxA(nullptr, "The probe has something to say", "HostProbe", MB_OK);
    Log("hostVersion %ld", static_cast<long>(host(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f)));
    auto* probe = new HostProbe(host);
    if (mode == "badmagic")
        probe->getAeffect()->magic = VstFourCC('N', 'o', 'p', 'e');
    return probe->getAeffect();
}
