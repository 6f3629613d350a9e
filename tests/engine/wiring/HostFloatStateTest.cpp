// A host leaves its own floating-point state on every thread that calls in: exceptions
// unmasked in the x87 unit or in SSE, another x87 precision, another rounding mode in either
// unit. Here a host of the test's own loads such a state before every call into the built
// plug-in (the library load, `main`, each opcode, process and processReplacing, set- and
// getParameter, its own message loop that paints the editor, the library's free) and reads
// it back after each, over whole sessions of the demo and of schematics that reach infinite,
// NaN and overflowing values on the audio path and in parameter texts, or draw links in every
// direction. The process must not end, the host must find its state as it left it after every
// call, and every sample and text must be bit for bit those of the same session in the
// default state. Sessions run in a child run of this program, so that a host killed by a
// floating-point exception is reported rather than taking the checks with it.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>
#include <windows.h>
#include "catalogue/Registration.h"
#include "components/InstADSR.h"
#include "components/InstAdd.h"
#include "components/InstConv.h"
#include "components/InstEynAdd.h"
#include "components/InstEynDelay.h"
#include "components/InstEynFloat.h"
#include "components/InstEynIn.h"
#include "components/InstEynMult.h"
#include "components/InstEynOneOverX.h"
#include "components/InstEynOut.h"
#include "components/InstEynPower2.h"
#include "components/InstEynTable.h"
#include "components/InstEynToInt.h"
#include "components/InstEynWrap.h"
#include "components/InstFloatToPoly.h"
#include "components/InstMultFloat.h"
#include "components/InstMultPoly.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "tests/support/HostFloatState.h"
#include "tests/support/HostWindows.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RunProgram.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"
#include "tools/pack/Trailer.h"

namespace {

constexpr const char* kPluginVariable = "RAVELBOX_FPSTATE_PLUGIN";
constexpr const char* kRecordVariable = "RAVELBOX_FPSTATE_RECORD";
constexpr const char* kFirstStateVariable = "RAVELBOX_FPSTATE_FIRST";
constexpr const char* kWorker = "HostFloatStateWorker.DISABLED_Sessions";
constexpr unsigned kChildTimeoutMs = 300000;

struct HostState {
    const char* name;
    FloatState fp;
};

// The reference: Windows' own state of a new thread.
constexpr HostState kReference = {"default", {kX87Masked53, kMxcsrMasked}};

const HostState kHostStates[] = {
    {"x87 0x1332", {0x1332, kMxcsrMasked}},
    {"x87 0x1372", {0x1372, kMxcsrMasked}},
    {"x87 24-bit", {kX87Masked24, kMxcsrMasked}},
    {"x87 64-bit", {kX87Masked64, kMxcsrMasked}},
    {"MXCSR 0x1900", {kX87Masked53, 0x1900}},
    {"x87 0x1332 with MXCSR 0x1900", {0x1332, 0x1900}},
    {"flush to zero, denormals are zero", {kX87Masked53, kMxcsrMasked | kMxcsrFlushToZero | kMxcsrDenormalsAreZero}},
    {"round down", {kX87Masked53 | kX87RoundDown, kMxcsrMasked | kMxcsrRoundDown}},
    {"round up", {kX87Masked53 | kX87RoundUp, kMxcsrMasked | kMxcsrRoundUp}},
    {"round toward zero", {kX87Masked53 | kX87RoundToZero, kMxcsrMasked | kMxcsrRoundToZero}},
};
constexpr int kHostStateCount = int(sizeof(kHostStates) / sizeof(kHostStates[0]));

// State 0 of a session list is the reference, then the host states in order.
const HostState& SessionState(int k) { return k == 0 ? kReference : kHostStates[k - 1]; }
constexpr int kSessionCount = kHostStateCount + 1;

// ---- The child's side: a host that loads its state before each call ----

constexpr int kFrames = 140000;
constexpr int kMostBlock = 1024;
constexpr int kMostFaultsShown = 12;

VstIntPtr VSTCALLBACK HostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

class StatefulHost {
public:
    StatefulHost(const HostState& state, std::ostream& record) : m_state(state), m_record(record) {}

    // f calls into the plug-in in the host's state; the state is read back right after.
    template <typename F>
    void Call(const std::string& what, F&& f)
    {
        const FloatState own = CurrentFloatState();
        LoadFloatState(m_state.fp);
        // As the units hold it: the x87 unit reads its reserved bit 6 as 1.
        const FloatState loaded = CurrentFloatState();
        f();
        const FloatUnits after = ReadFloatUnits();
        LoadFloatState(own);
        Check(what, loaded, after);
    }

    void Session(const std::string& plugin)
    {
        HMODULE module = nullptr;
        Call("LoadLibrary", [&] { module = LoadLibraryA(plugin.c_str()); });
        ASSERT_NE(nullptr, module) << GetLastError();
        auto entry = reinterpret_cast<VstPluginMainProc>(GetProcAddress(module, "main"));
        ASSERT_NE(nullptr, entry);
        Call("main", [&] { m_effect = entry(&HostCallback); });
        ASSERT_NE(nullptr, m_effect);
        m_record << "record " << m_effect->numParams << " " << m_effect->numInputs << " " << m_effect->numOutputs
                 << " " << m_effect->flags << " " << m_effect->uniqueID << "\n";
        Dispatch("effOpen", effOpen, 0, 0, nullptr, 0.0f);
        Dispatch("effSetSampleRate", effSetSampleRate, 0, 0, nullptr, 44100.0f);
        Dispatch("effSetBlockSize", effSetBlockSize, 0, kMostBlock, nullptr, 0.0f);
        Dispatch("effMainsChanged on", effMainsChanged, 0, 1, nullptr, 0.0f);
        char name[64] = {};
        Dispatch("effGetEffectName", effGetEffectName, 0, 0, name, 0.0f);
        m_record << "effect name " << name << "\n";
        char canDo[] = "receiveVstEvents";
        m_record << "canDo " << Dispatch("effCanDo", effCanDo, 0, 0, canDo, 0.0f) << "\n";
        Texts("open");
        const bool editor = (m_effect->flags & effFlagsHasEditor) != 0;
        if (editor)
            OpenEditor();
        Play();
        if (editor) {
            Paint("end");
            Dispatch("effEditClose", effEditClose, 0, 0, nullptr, 0.0f);
        }
        Texts("end");
        Dispatch("effMainsChanged off", effMainsChanged, 0, 0, nullptr, 0.0f);
        Dispatch("effClose", effClose, 0, 0, nullptr, 0.0f);
        m_effect = nullptr;
        BOOL freed = FALSE;
        Call("FreeLibrary", [&] { freed = FreeLibrary(module); });
        EXPECT_TRUE(freed);
        m_record << "faults " << m_faults << "\n";
    }

private:
    VstIntPtr Dispatch(const std::string& what, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                       float opt)
    {
        VstIntPtr result = 0;
        AEffect* e = m_effect;
        Call(what, [&] { result = e->dispatcher(e, opcode, index, value, ptr, opt); });
        return result;
    }

    void Check(const std::string& what, const FloatState& loaded, const FloatUnits& after)
    {
        std::string wrong;
        char text[160];
        if (after.control != loaded.x87) {
            std::snprintf(text, sizeof text, " x87 control word 0x%04X, not 0x%04X;", after.control, loaded.x87);
            wrong += text;
        }
        if ((after.mxcsr & ~kMxcsrFlags) != (loaded.mxcsr & ~kMxcsrFlags)) {
            std::snprintf(text, sizeof text, " MXCSR 0x%04X, not 0x%04X;", after.mxcsr, loaded.mxcsr);
            wrong += text;
        }
        if (after.tags != 0xFFFF) {
            std::snprintf(text, sizeof text, " x87 registers in use (tags 0x%04X);", after.tags);
            wrong += text;
        }
        if (X87ExceptionPending(after)) {
            std::snprintf(text, sizeof text, " x87 exception pending (status 0x%04X);", after.status);
            wrong += text;
        }
        if (wrong.empty())
            return;
        // The faults go into the record as well, so the comparison with the reference shows them.
        if (m_faults++ < kMostFaultsShown)
            ADD_FAILURE() << m_state.name << ": after " << what << ":" << wrong;
    }

    void Texts(const std::string& when)
    {
        for (VstInt32 p = 0; p < m_effect->numParams; ++p) {
            const struct {
                const char* name;
                VstInt32 opcode;
            } kinds[] = {{"name", effGetParamName}, {"display", effGetParamDisplay}, {"label", effGetParamLabel}};
            for (const auto& kind : kinds) {
                char text[64] = {};
                Dispatch(std::string("effGetParam ") + kind.name, kind.opcode, p, 0, text, 0.0f);
                m_record << "text " << when << " " << p << " " << kind.name << " " << text << "\n";
            }
            float value = 0.0f;
            AEffect* e = m_effect;
            Call("getParameter", [&] { value = e->getParameter(e, p); });
            DWORD bits;
            std::memcpy(&bits, &value, sizeof bits);
            m_record << "value " << when << " " << p << " " << std::hex << bits << std::dec << "\n";
        }
    }

    void OpenEditor()
    {
        ERect* rect = nullptr;
        Dispatch("effEditGetRect", effEditGetRect, 0, 0, &rect, 0.0f);
        if (rect)
            m_record << "rect " << rect->top << " " << rect->left << " " << rect->bottom << " " << rect->right << "\n";
        m_parent = SharedVisibleHostWindow();
        Dispatch("effEditOpen", effEditOpen, 0, 0, m_parent, 0.0f);
        Paint("open");
    }

    // The host's own loop: the editor's paint and whatever else waits, then an idle call.
    void Paint(const char* when)
    {
        HWND editor = GetWindow(m_parent, GW_CHILD);
        if (editor)
            Call(std::string("paint at ") + when, [&] {
                RedrawWindow(editor, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            });
        Call(std::string("message loop at ") + when, [&] {
            MSG msg;
            while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
            }
        });
        Dispatch("effEditIdle", effEditIdle, 0, 0, nullptr, 0.0f);
    }

    void Midi(const std::vector<int>& notes, int status, int velocity)
    {
        std::vector<VstMidiEvent> events(notes.size());
        std::vector<VstEvent*> pointers;
        for (size_t i = 0; i < notes.size(); ++i) {
            events[i].type = kVstMidiType;
            events[i].byteSize = sizeof(VstMidiEvent);
            events[i].deltaFrames = int(i);
            events[i].midiData[0] = char(status);
            events[i].midiData[1] = char(notes[i]);
            events[i].midiData[2] = char(velocity);
            pointers.push_back(reinterpret_cast<VstEvent*>(&events[i]));
        }
        // VstEvents ends in an array of two pointers; room for the whole chord after it.
        std::vector<char> buffer(sizeof(VstEvents) + pointers.size() * sizeof(VstEvent*));
        auto* list = reinterpret_cast<VstEvents*>(buffer.data());
        list->numEvents = VstInt32(pointers.size());
        std::memcpy(list->events, pointers.data(), pointers.size() * sizeof(VstEvent*));
        Dispatch("effProcessEvents", effProcessEvents, 0, 0, list, 0.0f);
    }

    // Block sizes from 1 to 1,024 frames in a fixed order; chords, parameter changes with
    // their texts, and the editor's paints between blocks; every tenth block adds.
    void Play()
    {
        const float kValues[] = {0.0f, 0.25f, 1.0f, 0.5f, 0.125f, 0.7f};
        const bool editor = (m_effect->flags & effFlagsHasEditor) != 0;
        const int outputs = m_effect->numOutputs, inputs = m_effect->numInputs;
        std::vector<std::vector<float>> out(static_cast<size_t>(outputs), std::vector<float>(kMostBlock));
        std::vector<std::vector<float>> in(static_cast<size_t>(inputs), std::vector<float>(kMostBlock, 0.0f));
        std::vector<float*> outPointers, inPointers;
        for (auto& o : out)
            outPointers.push_back(o.data());
        for (auto& i : in)
            inPointers.push_back(i.data());
        unsigned lcg = 12345;
        int block = 0;
        for (int at = 0; at < kFrames; ++block) {
            lcg = lcg * 1103515245u + 12345u;
            int n = block < 4 ? (block == 0 ? 1 : block == 1 ? kMostBlock : block == 2 ? 2 : 256)
                              : 1 + int((lcg >> 8) % kMostBlock);
            n = n < kFrames - at ? n : kFrames - at;
            if (block % 40 == 0) {
                const int root = 48 + (block / 40) % 12;
                Midi({root, root + 4, root + 7}, 0x90, 100);
            } else if (block % 40 == 25) {
                const int root = 48 + (block / 40) % 12;
                Midi({root, root + 4, root + 7}, 0x80, 0);
            }
            if (block % 30 == 10) {
                for (VstInt32 p = 0; p < m_effect->numParams; ++p) {
                    const float value = kValues[(block / 30 + p) % 6];
                    AEffect* e = m_effect;
                    Call("setParameter", [&] { e->setParameter(e, p, value); });
                }
                Texts("block " + std::to_string(block));
            }
            if (editor && block % 100 == 50)
                Paint(("block " + std::to_string(block)).c_str());
            for (auto& o : out)
                std::fill(o.begin(), o.end(), 0.0f);
            AEffect* e = m_effect;
            float** ins = inPointers.empty() ? nullptr : inPointers.data();
            float** outs = outPointers.empty() ? nullptr : outPointers.data();
            if (block % 10 == 9)
                Call("process", [&] { e->process(e, ins, outs, n); });
            else
                Call("processReplacing", [&] { e->processReplacing(e, ins, outs, n); });
            m_record << "block " << block << " " << n;
            for (const auto& o : out) {
                m_record << " |";
                char word[12];
                for (int i = 0; i < n; ++i) {
                    DWORD bits;
                    std::memcpy(&bits, &o[size_t(i)], sizeof bits);
                    std::snprintf(word, sizeof word, " %08lX", bits);
                    m_record << word;
                }
            }
            m_record << "\n";
            at += n;
        }
    }

    const HostState& m_state;
    std::ostream& m_record;
    AEffect* m_effect = nullptr;
    HWND m_parent = nullptr;
    int m_faults = 0;
};

std::string Variable(const char* name)
{
    char value[MAX_PATH * 2] = {};
    DWORD n = GetEnvironmentVariableA(name, value, sizeof value);
    return n > 0 && n < sizeof value ? std::string(value) : std::string();
}

std::string RecordPath(const std::string& stem, int k) { return stem + "." + std::to_string(k) + ".txt"; }

// ---- The parent's side: the schematics, and the sessions compared ----

std::string BuiltPluginPath() { return ToolPath("..\\RavelboxVST2.dll"); }

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<std::string> Lines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

CInstEdit* TextBox(SchematicBuilder& b, const char* key, const char* text, int x = 0, int y = 0)
{
    auto* box = b.Add<CInstEdit>(b.Root(), ToolboxRecord(key), x, y);
    box->m_text = text;
    return box;
}

template <typename T>
T* Dyn(SchematicBuilder& b)
{
    return b.Add<T>(b.Root(), TableRecord(T::kTypeId));
}

template <typename T>
T* DynOp(SchematicBuilder& b, CInst* x, CInst* y = nullptr)
{
    T* op = Dyn<T>(b);
    b.Link(x, 0, op, 0);
    if (y)
        b.Link(y, 0, op, 1);
    return op;
}

CInst* DynValue(SchematicBuilder& b, float value)
{
    auto* leaf = Dyn<CInstEynFloat>(b);
    b.Link(AddNumberBox(b, value), 0, leaf, 0);
    return leaf;
}

// Where the values overflow or become infinite or NaN.
enum class Overflowing { Samples, Texts };

constexpr short kFloatToStringTypeId = 26;
constexpr short kTableSineTypeId = 172;

// For texts, a Dyn group that rounds (a table index made by DynToInt) and computes with x87
// code (DynPower2), with a host parameter as the volume, plays on both outputs; the
// parameter's display is its value times 1e38 times 1e38, and its label 0.5 x 1e38 x 1e38:
// both overflow. For samples, the outputs play what is infinite or NaN: a box whose text is
// "1e999" as a stream times an envelope (infinity times zero at every voice's start), plus
// a Dyn group's reciprocal of a DynFloat 0, times the velocity.
ArchiveBytes OverflowSchematic(Overflowing where)
{
    SchematicBuilder b;
    CInstModule* root = b.Root();
    VelocityChain ends = BuildVoiceEnds(b);
    auto* param = b.Add<CInstEditFloatPreset>(root, TableRecord(CInstEditFloatPreset::kTypeId));
    b.Link(TextBox(b, "EditSmallString", "Hot"), 0, param, CInstEditFloatPreset::kNameInput);
    if (where == Overflowing::Texts) {
        CInst* huge = AddNumberBox(b, 1e38f);
        const auto product = [&](CInst* x) {
            auto* once = b.Add<CInstMultFloat>(root, ToolboxRecord("MultFloat"));
            b.Link(x, 0, once, 0);
            b.Link(huge, 0, once, 1);
            auto* twice = b.Add<CInstMultFloat>(root, ToolboxRecord("MultFloat"));
            b.Link(once, 0, twice, 0);
            b.Link(huge, 0, twice, 1);
            auto* text = b.Add<CInstConv>(root, TableRecord(kFloatToStringTypeId));
            b.Link(twice, 0, text, 0);
            return text;
        };
        b.Link(product(param), 0, param, CInstEditFloatPreset::kDisplayInput);
        b.Link(product(AddNumberBox(b, 0.5f)), 0, param, CInstEditFloatPreset::kLabelInput);

        // 2^phase plus a sine read at round(phase x 65536), times the parameter.
        auto* frequency = Dyn<CInstEynIn>(b);
        b.Link(ends.notes, CInstNoteToGF::kFreqOutput, frequency, 0);
        auto* previous = Dyn<CInstEynDelay>(b);
        CInst* step = DynOp<CInstEynMult>(b, frequency, DynValue(b, 0.5f));
        CInst* phase = DynOp<CInstEynWrap>(b, DynOp<CInstEynAdd>(b, previous, step), DynValue(b, 1.0f));
        b.Link(phase, 0, previous, 0);
        CInst* power = DynOp<CInstEynPower2>(b, phase);
        CInst* index = DynOp<CInstEynToInt>(b, DynOp<CInstEynMult>(b, phase, DynValue(b, 65536.0f)));
        auto* sine = b.Add<CInstEynTable>(root, TableRecord(kTableSineTypeId));
        b.Link(index, 0, sine, 0);
        auto* volume = Dyn<CInstEynFloat>(b);
        b.Link(param, 0, volume, 0);
        CInst* voice = DynOp<CInstEynMult>(b, DynOp<CInstEynAdd>(b, power, sine), volume);
        auto* exit = Dyn<CInstEynOut>(b);
        b.Link(voice, 0, exit, 0);
        b.Link(exit, 0, ends.mono, 0);
        return WriteSchematicArchive(root, InstrumentHeader());
    }
    CInstEdit* infinite = TextBox(b, "EditSmallFloat", "1e999");
    auto* infiniteStream = b.Add<CInstFloatToPoly>(root, ToolboxRecord("FloatToPoly"));
    b.Link(infinite, 0, infiniteStream, 0);
    auto* envelope = b.Add<CInstADSR>(root, ToolboxRecord("ADSR"));
    const float times[4] = {0.005f, 0.3f, 0.4f, 0.25f};
    for (int i = 0; i < 4; ++i)
        b.Link(AddNumberBox(b, times[i]), 0, envelope, i);
    auto* shaped = b.Add<CInstMultPoly>(root, ToolboxRecord("Mult"));
    b.Link(infiniteStream, 0, shaped, 0);
    b.Link(envelope, 0, shaped, 1);
    CInst* pole = DynOp<CInstEynOneOverX>(b, DynValue(b, 0.0f));
    auto* poleExit = Dyn<CInstEynOut>(b);
    b.Link(pole, 0, poleExit, 0);
    auto* sum = b.Add<CInstAdd>(root, ToolboxRecord("AddPoly"));
    b.Link(shaped, 0, sum, 0);
    b.Link(poleExit, 0, sum, 1);
    // Times the velocity, so that every note plays a voice.
    auto* played = b.Add<CInstMultPoly>(root, ToolboxRecord("Mult"));
    b.Link(sum, 0, played, 0);
    b.Link(ends.notes, CInstNoteToGF::kVelOutput, played, 1);
    b.Link(played, 0, ends.mono, 0);
    return WriteSchematicArchive(root, InstrumentHeader());
}

// A schematic shown in the editor's schematic mode whose constants are all 1.0: a box in the
// middle feeds sums all round it, so that its links leave in every direction (several from
// one output, with their position ticks), the sums feed each other back across the middle,
// and one link has ends that coincide. The voice plays the velocities.
ArchiveBytes LinksSchematic()
{
    SchematicBuilder b;
    CInstModule* root = b.Root();
    VelocityChain ends = BuildVelocityChain(b);
    PlaceVoiceEnds(ends, 60, 70);
    CInst* middle = AddNumberBox(b, 1.0f);
    middle->m_x = 36;
    middle->m_y = 24;
    const int kPlaces[][2] = {{56, 24}, {56, 40}, {36, 40}, {16, 40}, {16, 24}, {16, 8}, {36, 8}, {56, 8}};
    std::vector<CInst*> sums;
    for (const auto& place : kPlaces) {
        auto* sum = b.Add<CInstAdd>(root, ToolboxRecord("AddFloat"), place[0], place[1]);
        b.Link(middle, 0, sum, 0);
        sums.push_back(sum);
    }
    for (size_t i = 0; i < sums.size(); ++i)
        b.Link(sums[(i + 4) % sums.size()], 0, sums[i], 1);
    CInst* one = AddNumberBox(b, 1.0f);
    one->m_x = 36;
    one->m_y = 30;
    // A sum whose input stands where the box's output is.
    auto* onTop = b.Add<CInstAdd>(root, ToolboxRecord("AddFloat"), 36, 30);
    b.Link(one, 0, onTop, 0);
    onTop->m_x = BYTE(one->GetOutput(0)->GetX() - onTop->GetInput(0)->GetX() + onTop->m_x);
    onTop->m_y = BYTE(one->GetOutput(0)->GetY() - onTop->GetInput(0)->GetY() + onTop->m_y);
    // A stream into the voice path, drawn in the stream kinds' pens.
    auto* stream = b.Add<CInstFloatToPoly>(root, ToolboxRecord("FloatToPoly"), 44, 50);
    b.Link(sums[0], 0, stream, 0);
    auto* product = b.Add<CInstMultPoly>(root, ToolboxRecord("Mult"), 30, 56);
    b.Link(stream, 0, product, 0);
    b.Link(stream, 0, product, 1);
    return WriteSchematicArchive(root, InstrumentHeader(false));
}

// The demo as its writer makes it.
ArchiveBytes DemoSchematic(const ScratchFolder& folder)
{
    const std::string qvl = folder.Path("demo.qvl");
    ProgramResult made = RunProgram(ToolPath("makedemo.exe"), {qvl});
    EXPECT_EQ(0, made.exitCode) << made.out << made.err;
    return ReadFile(qvl);
}

// What gtest printed of a child's failures, the first few.
std::string FailuresOf(const std::string& out)
{
    std::string failures;
    size_t at = 0;
    for (int shown = 0; shown < 4 && (at = out.find("Failure", at)) != std::string::npos; ++shown) {
        size_t end = at;
        for (int line = 0; line < 3 && end != std::string::npos; ++line)
            end = out.find('\n', end + 1);
        failures += out.substr(at, end == std::string::npos ? std::string::npos : end - at) + "\n";
        at = end == std::string::npos ? out.size() : end;
    }
    return failures;
}

// The line of a record that counts the calls after which the host's state was not handed back.
std::string FaultsOf(const std::vector<std::string>& record)
{
    for (const std::string& line : record)
        if (line.rfind("faults ", 0) == 0)
            return line;
    return "no end of session";
}

// Runs every session of the plug-in, in child runs; a child that ends in a state is
// reported, and the next child starts at the state after it.
struct SessionRuns {
    std::vector<std::string> records[kSessionCount];
    std::string output[kSessionCount];  // what the child printed during the session
    std::string ended[kSessionCount];   // how a child ended in that session
};

SessionRuns RunSessions(const ScratchFolder& folder, const std::string& plugin)
{
    SessionRuns runs;
    const std::string stem = folder.Path("session");
    for (int first = 0; first < kSessionCount;) {
        const ProgramResult child =
            RunTestsInChild(kWorker,
                            {std::string(kPluginVariable) + "=" + plugin, std::string(kRecordVariable) + "=" + stem,
                             std::string(kFirstStateVariable) + "=" + std::to_string(first)},
                            kChildTimeoutMs, ChildOutput::Kept);
        // The child names each session as it begins it; the last one named is where it stopped.
        int last = first - 1;
        std::istringstream out(child.out);
        for (std::string line; std::getline(out, line);) {
            int k = -1;
            if (std::sscanf(line.c_str(), "session %d begins", &k) == 1 && k >= 0 && k < kSessionCount)
                last = k;
            else if (last >= first)
                runs.output[last] += line + "\n";
        }
        for (int k = first; k <= last; ++k)
            runs.records[k] = Lines(RecordPath(stem, k));
        if (last < first) {
            runs.ended[first] = "the child began no session, code " + std::to_string(child.exitCode) + "\n" + child.out +
                                child.err;
            break;
        }
        if (child.exitCode == 0 || (last == kSessionCount - 1 && !runs.records[last].empty()))
            break;
        char code[16];
        std::snprintf(code, sizeof code, "0x%08lX", DWORD(child.exitCode));
        runs.ended[last] = std::string("the host process ended with ") + code + (child.timedOut ? " (timed out)" : "") +
                           "\n" + FailuresOf(runs.output[last]) + child.err.substr(0, 2000);
        first = last + 1;
    }
    return runs;
}

class HostFloatState : public ::testing::Test {
protected:
    void SetUp() override
    {
        image = ReadFile(BuiltPluginPath());
        if (image.empty())
            GTEST_SKIP() << "plug-in not built at " << BuiltPluginPath();
    }

    std::string Pack(const ArchiveBytes& archive, const std::string& name)
    {
        std::vector<uint8_t> packed = image;
        std::string error;
        EXPECT_TRUE(AppendTrailer(packed, {{"schematic.qvl", std::vector<uint8_t>(archive.begin(), archive.end())}},
                                  error))
            << error;
        const std::string path = folder.Path(name);
        EXPECT_TRUE(WriteBytes(path, packed));
        return path;
    }

    // Every session ends and hands every state back; each state's record is the reference's.
    void ExpectSessionsAsTheReference(const std::string& plugin)
    {
        const SessionRuns runs = RunSessions(folder, plugin);
        ASSERT_TRUE(runs.ended[0].empty()) << runs.ended[0];
        const std::vector<std::string>& reference = runs.records[0];
        ASSERT_FALSE(reference.empty()) << "no record of the reference session";
        EXPECT_EQ("faults 0", FaultsOf(reference)) << FailuresOf(runs.output[0]);
        for (int k = 1; k < kSessionCount; ++k) {
            const char* name = SessionState(k).name;
            EXPECT_TRUE(runs.ended[k].empty()) << name << ": " << runs.ended[k];
            if (!runs.ended[k].empty())
                continue;
            const std::vector<std::string>& record = runs.records[k];
            EXPECT_EQ("faults 0", FaultsOf(record)) << name << ": the host's state was not handed back:\n"
                                                    << FailuresOf(runs.output[k]);
            size_t differing = 0, first = record.size();
            for (size_t i = 0; i < reference.size() || i < record.size(); ++i) {
                const std::string& a = i < reference.size() ? reference[i] : std::string();
                const std::string& b = i < record.size() ? record[i] : std::string();
                if (a != b && a.rfind("faults ", 0) != 0) {
                    if (!differing++)
                        first = i;
                }
            }
            EXPECT_EQ(0u, differing) << name << ": " << differing << " lines differ from the reference; the first:\n  "
                                     << (first < reference.size() ? reference[first].substr(0, 160) : "")
                                     << "\n  "
                                     << (first < record.size() ? record[first].substr(0, 160) : "");
        }
    }

    ScratchFolder folder;
    std::vector<uint8_t> image;
};

TEST_F(HostFloatState, TheDemoSoundsAndReadsTheSameInEveryHostState)
{
    const ArchiveBytes demo = DemoSchematic(folder);
    ASSERT_FALSE(demo.empty());
    ExpectSessionsAsTheReference(Pack(demo, "RavelboxDemo.dll"));
}

TEST_F(HostFloatState, InfiniteAndNanSamplesEndNoHostAndAreTheSameInEveryState)
{
    MessageRecorder messages;
    const ArchiveBytes archive = OverflowSchematic(Overflowing::Samples);
    ASSERT_FALSE(archive.empty()) << (messages.Texts().empty() ? "" : messages.Texts()[0]);
    ExpectSessionsAsTheReference(Pack(archive, "RavelboxSamples.dll"));
}

TEST_F(HostFloatState, OverflowingParameterTextsEndNoHostAndAreTheSameInEveryState)
{
    MessageRecorder messages;
    const ArchiveBytes archive = OverflowSchematic(Overflowing::Texts);
    ASSERT_FALSE(archive.empty()) << (messages.Texts().empty() ? "" : messages.Texts()[0]);
    ExpectSessionsAsTheReference(Pack(archive, "RavelboxTexts.dll"));
}

TEST_F(HostFloatState, TheEditorPaintsLinksOfEveryDirectionInEveryHostState)
{
    MessageRecorder messages;
    const ArchiveBytes archive = LinksSchematic();
    ASSERT_FALSE(archive.empty()) << (messages.Texts().empty() ? "" : messages.Texts()[0]);
    ExpectSessionsAsTheReference(Pack(archive, "RavelboxLinks.dll"));
}

// The child's side: the sessions from the first state named on, each written to its record.
TEST(HostFloatStateWorker, DISABLED_Sessions)
{
    const std::string plugin = Variable(kPluginVariable);
    const std::string stem = Variable(kRecordVariable);
    ASSERT_FALSE(plugin.empty());
    ASSERT_FALSE(stem.empty());
    EndProcessOnFault();
    for (int k = std::atoi(Variable(kFirstStateVariable).c_str()); k < kSessionCount; ++k) {
        std::printf("session %d begins\n", k);
        std::fflush(stdout);
        std::ostringstream record;
        StatefulHost host(SessionState(k), record);
        host.Session(plugin);
        std::ofstream(RecordPath(stem, k), std::ios::binary) << record.str();
    }
}

}  // namespace
