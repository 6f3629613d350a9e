/*
 * Plays a fixed session against a packed plug-in while the floating-point controls hold a chosen
 * host state, and records what comes out. RunSession loads the library, opens the instance, sends
 * notes, renders blocks of changing size and shuts down in reverse order. Its calls go through
 * Host, which loads the state under test, runs the call, reads the registers back and returns to
 * the host's own settings before doing any bookkeeping. The resulting SessionRecord holds samples,
 * texts and state changes, can be saved to a file and read again, and is compared with a reference
 * by FirstDifference.
 */
#include "tests/hoststate/FloatStateHost.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include "tests/support/RunProgram.h"
#include "tools/pack/Trailer.h"

// A row holds a name, the x87 control word and the MXCSR. The low six bits of the control word
// mask exceptions: 0x1332 ends in 0x32, which leaves invalid operation, zero divide and overflow
// unmasked. Bits 8 and 9 set the precision, bits 10 and 11 the rounding. In the MXCSR the masks
// are bits 7 to 12, so 0x1900 unmasks the same three exceptions for SSE.
const HostFloatState kHostFloatStates[9] = {
    {"x87_1332", 0x1332, 0x1F80},   {"x87_1372", 0x1372, 0x1F80}, {"x87_24bit", 0x007F, 0x1F80},
    {"x87_64bit", 0x037F, 0x1F80},  {"mxcsr_1900", 0x027F, 0x1900}, {"ftz_daz", 0x027F, 0x9FC0},
    {"round_down", 0x067F, 0x3F80}, {"round_up", 0x0A7F, 0x5F80}, {"round_zero", 0x0E7F, 0x7F80}};

namespace {

// Ordinary arithmetic sets these flags, so comparing them would report a change after harmless
// calls.
constexpr unsigned kMxcsrFlags = 0x3F;     // the sticky exception flags; the rest are controls
// 53-bit precision, round to nearest and the six exceptions masked, so the bookkeeping cannot
// trap.
constexpr unsigned short kOwnX87 = 0x027F; // what the host computes in between its calls
constexpr unsigned kOwnMxcsr = 0x1F80;

// The x87 environment as fnstenv stores it in 32-bit protected mode.
struct X87Environment {
    // The fields must add up to the 28 bytes that fnstenv writes; a shorter struct would let it
    // overwrite the stack next to it.
    uint16_t control, unused0, status, unused1, tags, unused2;
    uint32_t ip, cs, dp, ds;
};

struct ReadBack {
    unsigned short control, status, tags;
    unsigned mxcsr;
};

// fninit comes first because it drops pending exceptions without raising them and empties the
// register stack. Without it, fldcw could trap on a flag left by earlier code, and the tag check
// after the call would see old values.
inline void LoadFloatState(unsigned short x87, unsigned mxcsr)
{
    const unsigned controls = mxcsr & ~kMxcsrFlags;
    __asm__ volatile("fninit\n\tfldcw %0\n\tldmxcsr %1" : : "m"(x87), "m"(controls) : "memory");
}

// Reads the state a call left, then puts the host's own one back for its bookkeeping.
inline ReadBack ReadFloatStateAndReset()
{
    // Both reads must come before LoadFloatState, which overwrites what they look at. fnstenv is
    // the form that does not wait, so a pending exception is stored in the status word rather than
    // raised here.
    unsigned mxcsr;
    X87Environment env;
    __asm__ volatile("stmxcsr %0" : "=m"(mxcsr) : : "memory");
    __asm__ volatile("fnstenv %0" : "=m"(env) : : "memory");
    LoadFloatState(kOwnX87, kOwnMxcsr);
    return {env.control, env.status, env.tags, mxcsr};
}

std::string Hex(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// The bit pattern tells apart values that print alike, such as 0 and -0; 1.0f gives 3F800000.
std::string BitsOf(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, 4);
    char text[16];
    std::snprintf(text, sizeof text, "%08X", unsigned(bits));
    return text;
}

// This runs inside a plug-in call, under the state being tested. It only returns integers, so it
// leaves the floating-point registers as they were.
VstIntPtr VSTCALLBACK HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    switch (opcode) {
    case audioMasterVersion:
        return 2400;
    case audioMasterGetSampleRate:
        return 44100;
    case audioMasterGetBlockSize:
        // Matches effSetBlockSize, the buffers in RunSession and the largest entry of kBlocks;
        // change them together.
        return 1024;
    default:
        return 0;
    }
}

LRESULT CALLBACK FrameProc(HWND window, UINT message, WPARAM w, LPARAM l)
{
    return DefWindowProcA(window, message, w, l);
}

HWND MakeFrame(int width, int height)
{
    // The static initialiser registers the class once per process, since a second registration of
    // the same name would fail. If the first one fails, the zero atom stays and later calls return
    // null too.
    static ATOM frameClass = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = &FrameProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = "FloatStateHostFrame";
        return RegisterClassA(&wc);
    }();
    if (!frameClass)
        return nullptr;
    RECT r = {0, 0, width, height};
    // Grows the rectangle so that the client area gets the requested size. Left and top can become
    // negative, hence the differences in the call below.
    AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
    return CreateWindowA("FloatStateHostFrame", "host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40, r.right - r.left,
                         r.bottom - r.top, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
}

// The call now running, for the report of an exception raised inside it.
const char* volatile g_currentCall = "";

// The range runs from the denormal operand to the underflow status code; the other two report
// multiple SSE faults and traps. Integer division by zero, 0xC0000094, lies just outside and is
// passed on.
bool IsFloatException(DWORD code)
{
    return (code >= 0xC000008D && code <= 0xC0000093) || code == 0xC00002B4 || code == 0xC00002B5;
}

// A floating-point exception ends the process at once with its code and names the call it
// came from; nothing of the plug-in or the system gets to unwind through it.
LONG CALLBACK EndOnFloatException(EXCEPTION_POINTERS* info)
{
    const DWORD code = info->ExceptionRecord->ExceptionCode;
    if (!IsFloatException(code))
        return EXCEPTION_CONTINUE_SEARCH;
    std::fprintf(stderr, "floating-point exception 0x%08lX at %p in %s\n", code,
                 info->ExceptionRecord->ExceptionAddress, g_currentCall);
    // TerminateProcess runs no C library cleanup, so the report has to be flushed first.
    std::fflush(stderr);
    TerminateProcess(GetCurrentProcess(), code);
    return EXCEPTION_CONTINUE_SEARCH;
}

// The host: every call into the plug-in goes through Call, which loads the host's state
// before it and notes afterwards what the call changed.
class Host {
public:
    Host(const HostFloatState& state, SessionRecord& record) : m_state(state), m_record(record)
    {
        // What the state reads back as on this processor, before any call (the reserved
        // bits of the control word read as the processor keeps them).
        LoadFloatState(state.x87, state.mxcsr);
        unsigned short control;
        unsigned mxcsr;
        __asm__ volatile("fnstcw %0\n\tstmxcsr %1" : "=m"(control), "=m"(mxcsr) : : "memory");
        LoadFloatState(kOwnX87, kOwnMxcsr);
        // Baseline for Check. A processor that keeps bit 6 set reads 0x1332 back as 0x1372;
        // comparing with the requested value would then report a change after each call.
        m_control = control;
        m_controls = mxcsr & ~kMxcsrFlags;
    }

    template <typename F>
    auto Call(const char* what, F&& f)
    {
        using Result = decltype(f());
        // The count and the name are set before the state is loaded, so that nothing but the call
        // itself runs between loading and reading back.
        ++m_record.calls;
        g_currentCall = what;
        LoadFloatState(m_state.x87, m_state.mxcsr);
        // A void result cannot be stored, hence the two branches. In both, the argument of Check
        // is evaluated first, so the strings are built under the host's own state.
        if constexpr (std::is_void_v<Result>) {
            f();
            Check(what, ReadFloatStateAndReset());
        } else {
            Result result = f();
            Check(what, ReadFloatStateAndReset());
            return result;
        }
    }

    void Text(const std::string& text) { m_record.texts.push_back(text); }

private:
    void Check(const char* what, const ReadBack& r)
    {
        std::string change;
        if (r.control != m_control)
            change += " x87 control " + Hex(r.control) + " (host " + Hex(m_control) + ")";
        if ((r.mxcsr & ~kMxcsrFlags) != m_controls)
            change += " MXCSR " + Hex(r.mxcsr & ~kMxcsrFlags) + " (host " + Hex(m_controls) + ")";
        // Status bits whose exception the host left unmasked. With control 0x1332, status 0x01 is
        // reported, while 0x20, the precision flag, is masked out. Bit 0x80 is the processor's own
        // summary of unmasked exceptions.
        const unsigned unmasked = r.status & 0x3F & ~m_control & 0x3F;
        if ((r.status & 0x80) || unmasked)
            change += " pending x87 exception, status " + Hex(r.status);
        // Eight two-bit tags, where 3 means empty. One ordinary value left behind gives tags
        // 0x3FFF and top 7.
        if (r.tags != 0xFFFF)
            change += " x87 stack not empty, tags " + Hex(r.tags) + " top " + std::to_string((r.status >> 11) & 7);
        // At most 40 messages are kept, so a change that repeats on every block does not flood the
        // record.
        if (!change.empty() && m_record.stateChanges.size() < 40)
            m_record.stateChanges.push_back(std::string(what) + ":" + change);
        else if (!change.empty())
            m_changesBeyond++;
    }

    HostFloatState m_state;
    // Held by reference, so the record must outlive the Host.
    SessionRecord& m_record;
    unsigned short m_control = 0;
    unsigned m_controls = 0;
    int m_changesBeyond = 0;
};

// The table below must stay sorted by time: RunSession walks it with one index and stops at the
// first note that is not yet due.
struct Note {
    double at; // fraction of the session
    int status, note, velocity;
};

// Chords, a held note and their releases.
const Note kNotes[] = {{0.0, 0x90, 60, 100},  {0.0, 0x90, 64, 100},  {0.0, 0x90, 67, 100}, {0.15, 0x80, 60, 0},
                       {0.15, 0x80, 64, 0},   {0.15, 0x80, 67, 0},   {0.25, 0x90, 48, 90}, {0.25, 0x90, 55, 90},
                       {0.25, 0x90, 62, 90},  {0.25, 0x90, 65, 90},  {0.5, 0x80, 48, 64},  {0.5, 0x80, 55, 64},
                       {0.55, 0x80, 62, 0},   {0.6, 0x80, 65, 0},    {0.65, 0x90, 72, 127}, {0.7, 0xB0, 7, 80},
                       {0.85, 0x80, 72, 0},   {0.9, 0x90, 36, 1}};
// Block sizes, in turn.
const int kBlocks[] = {1, 7, 64, 256, 1024, 333, 2, 512, 100, 1023, 128, 3, 256, 777};

void Pump(Host& host)
{
    MSG message;
    // The limit keeps a window that goes on posting messages from holding up the session. The
    // message functions go through Call because they can run the plug-in's window procedures.
    for (int i = 0; i < 200; ++i) {
        if (!host.Call("PeekMessage", [&] { return PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE); }))
            break;
        host.Call("TranslateMessage", [&] { TranslateMessage(&message); });
        host.Call("DispatchMessage", [&] { DispatchMessageA(&message); });
    }
}

std::string Dispatched(Host& host, AEffect* e, const char* what, VstInt32 opcode, VstInt32 index)
{
    // Zeroed, so an opcode the plug-in does not answer is recorded as an empty text.
    char text[256] = {};
    host.Call(what, [&] { return e->dispatcher(e, opcode, index, 0, text, 0.0f); });
    return std::string(what) + " " + std::to_string(index) + " \"" + text + "\"";
}

void ReadParameters(Host& host, AEffect* e)
{
    for (VstInt32 i = 0; i < e->numParams; ++i) {
        host.Text(Dispatched(host, e, "effGetParamName", effGetParamName, i));
        host.Text(Dispatched(host, e, "effGetParamDisplay", effGetParamDisplay, i));
        host.Text(Dispatched(host, e, "effGetParamLabel", effGetParamLabel, i));
        // Stored inside the call, so that the result leaves the x87 stack before the check.
        float value = 0.0f;
        host.Call("getParameter", [&] { value = e->getParameter(e, i); });
        host.Text("getParameter " + std::to_string(i) + " " + BitsOf(value));
    }
}

void SendEvent(Host& host, AEffect* e, const Note& n)
{
    // The event and its list live on this stack frame and are valid only until the dispatcher
    // returns. Value initialisation leaves the remaining fields, such as the frame offset, at
    // zero.
    VstMidiEvent event{};
    event.type = kVstMidiType;
    event.byteSize = sizeof event;
    event.midiData[0] = char(n.status);
    event.midiData[1] = char(n.note);
    event.midiData[2] = char(n.velocity);
    VstEvents list{};
    list.numEvents = 1;
    list.events[0] = reinterpret_cast<VstEvent*>(&event);
    host.Call("effProcessEvents", [&] { return e->dispatcher(e, effProcessEvents, 0, 0, &list, 0.0f); });
}

}  // namespace

// Layout: frame count, left samples, right samples, the two string lists, the number of calls. The
// frame count is written once, so both channels must have the same length. Strings are preceded by
// their length, and numbers are in the machine's byte order.
bool SessionRecord::Write(const std::string& path) const
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    auto put = [&](uint32_t n) { std::fwrite(&n, 4, 1, f); };
    auto strings = [&](const std::vector<std::string>& list) {
        put(uint32_t(list.size()));
        for (const std::string& s : list) {
            put(uint32_t(s.size()));
            std::fwrite(s.data(), 1, s.size(), f);
        }
    };
    put(uint32_t(left.size()));
    std::fwrite(left.data(), 4, left.size(), f);
    std::fwrite(right.data(), 4, right.size(), f);
    strings(texts);
    strings(stateChanges);
    put(uint32_t(calls));
    return std::fclose(f) == 0;
}

// Must read the fields in the order Write puts them. Strings are appended, so pass an empty
// record; after a false return it may be partly filled.
bool SessionRecord::Read(const std::string& path)
{
    std::vector<unsigned char> bytes = ReadBytes(path);
    size_t at = 0;
    bool ok = true;
    // Once a read runs past the end, ok stays false and the later steps add nothing. Empty input
    // fails at the first count.
    auto get = [&]() -> uint32_t {
        uint32_t n = 0;
        if (at + 4 > bytes.size()) {
            ok = false;
            return 0;
        }
        std::memcpy(&n, bytes.data() + at, 4);
        at += 4;
        return n;
    };
    auto floats = [&](std::vector<float>& v, uint32_t n) {
        if (!ok || at + size_t(n) * 4 > bytes.size()) {
            ok = false;
            return;
        }
        v.resize(n);
        std::memcpy(v.data(), bytes.data() + at, size_t(n) * 4);
        at += size_t(n) * 4;
    };
    auto strings = [&](std::vector<std::string>& list) {
        uint32_t count = get();
        for (uint32_t i = 0; ok && i < count; ++i) {
            uint32_t n = get();
            if (!ok || at + n > bytes.size()) {
                ok = false;
                return;
            }
            list.emplace_back(reinterpret_cast<const char*>(bytes.data() + at), n);
            at += n;
        }
    };
    const uint32_t n = get();
    floats(left, n);
    floats(right, n);
    strings(texts);
    strings(stateChanges);
    calls = int(get());
    return ok;
}

// Returns the path of a new copy of the plug-in with the archive appended, or an empty string if a
// step fails. The caller deletes the file after unloading it.
std::string PackedPlugin(const ArchiveBytes& archive, const std::string& stem)
{
    std::vector<unsigned char> image = ReadBytes(ToolPath("..\\RavelboxVST2.dll"));
    if (image.empty())
        return "";
    std::string error;
    if (!AppendTrailer(image, {{"schematic.qvl", std::vector<uint8_t>(archive.begin(), archive.end())}}, error))
        return "";
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    // The process id keeps parallel test processes apart, since they share the temporary folder.
    const std::string path = std::string(temp) + stem + "-" + std::to_string(GetCurrentProcessId()) + "-" +
                             std::to_string(GetTickCount()) + ".dll";
    return WriteBytes(path, image) ? path : "";
}

void RunSession(const std::string& dll, const HostFloatState& state, const SessionPlan& plan, SessionRecord& record)
{
    LoadFloatState(kOwnX87, kOwnMxcsr);
    // The 1 puts this handler ahead of those already registered, so it sees the exception before
    // they do.
    void* handler = AddVectoredExceptionHandler(1, &EndOnFloatException);
    Host host(state, record);
    // Loading goes through Call as well, because it runs the library's start-up code.
    HMODULE module = host.Call("LoadLibrary", [&] { return LoadLibraryA(dll.c_str()); });
    if (!module) {
        // The early exits leave a text in the record, so FirstDifference shows a failed load
        // against a good reference.
        record.texts.push_back("no library");
        RemoveVectoredExceptionHandler(handler);
        return;
    }
    auto entry = reinterpret_cast<VstPluginMainProc>(GetProcAddress(module, "main"));
    AEffect* e = entry ? host.Call("main", [&] { return entry(&HostCallback); }) : nullptr;
    if (!e) {
        record.texts.push_back("no instance");
        host.Call("FreeLibrary", [&] { return FreeLibrary(module); });
        RemoveVectoredExceptionHandler(handler);
        return;
    }
    host.Text("record " + std::to_string(e->numParams) + " " + std::to_string(e->numInputs) + " " +
              std::to_string(e->numOutputs) + " " + Hex(unsigned(e->flags)) + " " + Hex(unsigned(e->uniqueID)));
    host.Call("effOpen", [&] { return e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f); });
    host.Call("effSetSampleRate", [&] { return e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 44100.0f); });
    host.Call("effSetBlockSize", [&] { return e->dispatcher(e, effSetBlockSize, 0, 1024, nullptr, 0.0f); });
    host.Text(Dispatched(host, e, "effGetEffectName", effGetEffectName, 0));
    host.Text(Dispatched(host, e, "effGetVendorString", effGetVendorString, 0));
    for (const char* can : {"receiveVstEvents", "receiveVstTimeInfo"}) {
        // The dispatcher takes a non-const pointer, so the literal is copied to a writable buffer.
        char text[32];
        std::snprintf(text, sizeof text, "%s", can);
        const VstIntPtr answer = host.Call("effCanDo", [&] { return e->dispatcher(e, effCanDo, 0, 0, text, 0.0f); });
        host.Text(std::string("effCanDo ") + can + " " + std::to_string(answer));
    }
    ReadParameters(host, e);
    host.Call("effMainsChanged", [&] { return e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f); });

    HWND frame = nullptr;
    const bool editor = plan.editor && (e->flags & effFlagsHasEditor);
    auto paint = [&] {
        if (!frame)
            return;
        host.Call("RedrawWindow", [&] {
            // RDW_UPDATENOW makes the painting happen inside this call, under the tested state,
            // rather than at some later message.
            return RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        });
        Pump(host);
    };
    if (editor) {
        // Stays null if the plug-in gives no rectangle; the size then falls back to 600 x 400.
        ERect* rect = nullptr;
        host.Call("effEditGetRect", [&] { return e->dispatcher(e, effEditGetRect, 0, 0, &rect, 0.0f); });
        const int width = rect ? rect->right - rect->left : 600;
        const int height = rect ? rect->bottom - rect->top : 400;
        host.Text("editor " + std::to_string(width) + " x " + std::to_string(height));
        frame = MakeFrame(width > 0 ? width : 600, height > 0 ? height : 400);
        host.Call("effEditOpen", [&] { return e->dispatcher(e, effEditOpen, 0, 0, frame, 0.0f); });
        Pump(host);
        paint();
    }

    std::vector<float> left(1024), right(1024);
    float* outputs[2] = {left.data(), right.data()};
    float silence[2][1024] = {};
    float* inputs[2] = {silence[0], silence[1]};
    size_t next = 0;
    int done = 0;
    for (int block = 0; done < plan.frames; ++block) {
        // The last block is cut to what remains: with 1000 frames the blocks are 1, 7, 64, 256 and
        // then 672 instead of 1024.
        const int n = std::min(kBlocks[block % (sizeof kBlocks / sizeof kBlocks[0])], plan.frames - done);
        // A note goes out before the first block that starts at or after its time. With 1000
        // frames, the releases at 0.15 are due at 150 and are sent when done reaches 328, after
        // the block that started at 72.
        while (next < sizeof kNotes / sizeof kNotes[0] && kNotes[next].at * plan.frames <= done)
            SendEvent(host, e, kNotes[next++]);
        if (block % 7 == 3) {
            // A host without the replacing flag: outputs zeroed, the block added.
            std::fill(left.begin(), left.end(), 0.0f);
            std::fill(right.begin(), right.end(), 0.0f);
            host.Call("process", [&] { e->process(e, inputs, outputs, n); });
        } else {
            // The filler shows up in the record if the plug-in skips samples or adds to the buffer
            // instead of replacing it.
            std::fill(left.begin(), left.end(), 0.5f);
            std::fill(right.begin(), right.end(), 0.5f);
            host.Call("processReplacing", [&] { e->processReplacing(e, inputs, outputs, n); });
        }
        record.left.insert(record.left.end(), left.begin(), left.begin() + n);
        record.right.insert(record.right.end(), right.begin(), right.begin() + n);
        done += n;
        if (block % 10 == 5) {
            host.Call("effEditIdle", [&] { return e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f); });
            Pump(host);
        }
        // Blocks 20, 60, 100 and so on.
        if (block % 40 == 20) {
            paint();
            for (VstInt32 i = 0; i < e->numParams && !plan.parameterValues.empty(); ++i) {
                // The values move on by one each round: with three values, parameter 2 gets value
                // 2 at block 20 and value 0 at block 60. The loop condition on an empty list also
                // prevents a modulo by zero.
                const float value = plan.parameterValues[size_t(block / 40 + i) % plan.parameterValues.size()];
                host.Call("setParameter", [&] { e->setParameter(e, i, value); });
            }
            ReadParameters(host, e);
        }
    }
    paint();
    ReadParameters(host, e);
    // The editor closes while its parent window still exists, and the instance closes after
    // processing is switched off.
    if (editor) {
        host.Call("effEditClose", [&] { return e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f); });
        Pump(host);
    }
    host.Call("effMainsChanged", [&] { return e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f); });
    host.Call("effClose", [&] { return e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f); });
    if (frame)
        host.Call("DestroyWindow", [&] { return DestroyWindow(frame); });
    // The library goes after the window, whose destruction may still run plug-in code. The
    // exception handler stays until the unloading is done.
    host.Call("FreeLibrary", [&] { return FreeLibrary(module); });
    RemoveVectoredExceptionHandler(handler);
}

// Returns an empty string if texts and samples match. State changes and call counts are not
// compared.
std::string FirstDifference(const SessionRecord& reference, const SessionRecord& other)
{
    std::string difference;
    const size_t texts = std::min(reference.texts.size(), other.texts.size());
    for (size_t i = 0; i < texts && difference.empty(); ++i)
        if (reference.texts[i] != other.texts[i])
            difference = "text " + std::to_string(i) + ": \"" + other.texts[i] + "\" where the default state gives \"" +
                         reference.texts[i] + "\"";
    if (difference.empty() && reference.texts.size() != other.texts.size())
        difference = std::to_string(other.texts.size()) + " texts, not " + std::to_string(reference.texts.size());
    // The sample loop indexes both records by the reference's length, so unequal lengths must
    // return here.
    if (reference.left.size() != other.left.size())
        return difference + (difference.empty() ? "" : "; ") + std::to_string(other.left.size()) + " frames, not " +
               std::to_string(reference.left.size());
    float peak = 0.0f, worst = 0.0f;
    long first = -1;
    for (int c = 0; c < 2; ++c) {
        const std::vector<float>& a = c ? reference.right : reference.left;
        const std::vector<float>& b = c ? other.right : other.left;
        for (size_t i = 0; i < a.size(); ++i) {
            // Compares bits, so identical NaNs count as equal, while 0 and -0 count as different
            // with a deviation of 0.
            if (std::memcmp(&a[i], &b[i], 4) != 0) {
                // The right channel is scanned after the left, so an earlier frame found there
                // replaces the first one.
                if (first < 0 || long(i) < first)
                    first = long(i);
                if (std::isfinite(a[i]) && std::isfinite(b[i]))
                    worst = std::fmax(worst, std::fabs(a[i] - b[i]));
                else
                    worst = INFINITY;
            }
            // The peak comes from the finite reference samples of both channels; a NaN or infinity
            // would make the percentage useless.
            if (std::isfinite(a[i]))
                peak = std::fmax(peak, std::fabs(a[i]));
        }
    }
    if (first >= 0) {
        char text[160];
        // A deviation of 0.001 against a peak of 0.5 reads as 0.2 %. A silent reference gives 0 %
        // rather than a division by zero.
        std::snprintf(text, sizeof text, "samples differ from frame %ld, by up to %g (%.3g %% of the peak %g)", first,
                      double(worst), peak > 0 ? 100.0 * double(worst) / double(peak) : 0.0, double(peak));
        difference += (difference.empty() ? "" : "; ") + std::string(text);
    }
    return difference;
}
