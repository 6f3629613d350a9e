// The VST base classes: the effect record as the host reads it, the dispatcher's mapping
// of opcodes to operations, the host requests, the editor calls and effClose.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "platform/vst/AEffEditor.h"
#include "platform/vst/AudioEffectX.h"

namespace {

// Effects and editors write to this one log, joined by "; " in call order, so a single string
// comparison checks which operations ran, with what arguments and in what order. SetUp empties it
// before each test.
std::string g_log;

void Log(const std::string& entry)
{
    if (!g_log.empty())
        g_log += "; ";
    g_log += entry;
}

// The parts of a host request that the tests check; the pointer and the float of the callback are
// not kept.
struct HostCall {
    AEffect* effect;
    VstInt32 opcode;
    VstInt32 index;
    VstIntPtr value;
};
std::vector<HostCall> g_hostCalls;
// What the host answers to audioMasterVersion. A test sets it to 0 to see the fallback, so SetUp
// has to restore it.
VstIntPtr g_hostVersionAnswer = 2400;

// Stands in for the host. It keeps every request and answers 0 to all but the version question.
VstIntPtr VSTCALLBACK RecordingHost(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float)
{
    g_hostCalls.push_back({effect, opcode, index, value});
    return opcode == audioMasterVersion ? g_hostVersionAnswer : 0;
}

class RecordingEditor : public AEffEditor {
public:
    // The flag belongs to the test and must outlive the editor, since the destructor writes to it.
    // A null pointer means nobody asks.
    RecordingEditor(AudioEffect* effect, bool* deleted) : AEffEditor(effect), m_deleted(deleted)
    {
        // The order is top, left, bottom, right, so this is 300 high and 500 wide.
        m_rect = {0, 0, 300, 500};
    }
    ~RecordingEditor() override
    {
        if (m_deleted)
            *m_deleted = true;
    }
    // Hands out the address of a member, so the rectangle is valid only as long as the editor
    // lives.
    bool getRect(ERect** rect) override
    {
        Log("getRect");
        *rect = &m_rect;
        return true;
    }
    bool open(void* ptr) override
    {
        Log("open(" + std::to_string(reinterpret_cast<uintptr_t>(ptr)) + ")");
        // The base call is what makes isOpen() true. Its own answer is dropped, because the base
        // editor answers false and the test wants to see a 1 reach the host.
        AEffEditor::open(ptr);
        return true;
    }
    void close() override
    {
        Log("close");
        // Without the base call isOpen() would stay true after closing.
        AEffEditor::close();
    }
    void idle() override { Log("idle"); }

    ERect m_rect;

private:
    bool* m_deleted;
};

// Overrides every operation the dispatcher reaches and records the call.
class RecordingEffect : public AudioEffectX {
public:
    // Three programs and four parameters. The program count matters to the dispatcher test, where
    // 2 is the last valid program and 3 must be dropped.
    explicit RecordingEffect(bool* deleted = nullptr, audioMasterCallback host = &RecordingHost)
        : AudioEffectX(host, 3, 4), m_deleted(deleted)
    {
    }
    ~RecordingEffect() override
    {
        if (m_deleted)
            *m_deleted = true;
    }

    // Only the frame count is logged and the buffers are not touched, so tests may pass null for
    // both.
    void process(float**, float**, VstInt32 frames) override { Log("process(" + std::to_string(frames) + ")"); }
    void processReplacing(float**, float**, VstInt32 frames) override
    {
        Log("processReplacing(" + std::to_string(frames) + ")");
    }
    void setParameter(VstInt32 index, float value) override
    {
        // std::to_string prints a float with six decimals, so 0.5 appears in the log as 0.500000.
        Log("setParameter(" + std::to_string(index) + "," + std::to_string(value) + ")");
    }
    float getParameter(VstInt32 index) override
    {
        Log("getParameter(" + std::to_string(index) + ")");
        // 0.75 is exact in binary, so the test can compare it for equality.
        return 0.75f;
    }
    void open() override { Log("open"); }
    void close() override { Log("close"); }
    VstInt32 getProgram() override
    {
        Log("getProgram");
        return 2;
    }
    void setProgram(VstInt32 program) override { Log("setProgram(" + std::to_string(program) + ")"); }
    void setProgramName(char* name) override { Log(std::string("setProgramName(") + name + ")"); }
    void getProgramName(char* name) override
    {
        Log("getProgramName");
        // The limit is that of the common text buffer, whichever opcode asks. The cut to each
        // opcode's own length, which TextsAreCutToTheHostBuffer checks, therefore has to happen in
        // the caller.
        CopyHostText(name, m_text.c_str(), kVstTextBufferBytes - 1);
    }
    void getParameterLabel(VstInt32 index, char* label) override
    {
        Log("getParameterLabel(" + std::to_string(index) + ")");
        CopyHostText(label, m_text.c_str(), kVstTextBufferBytes - 1);
    }
    void getParameterDisplay(VstInt32 index, char* text) override
    {
        Log("getParameterDisplay(" + std::to_string(index) + ")");
        CopyHostText(text, m_text.c_str(), kVstTextBufferBytes - 1);
    }
    void getParameterName(VstInt32 index, char* text) override
    {
        Log("getParameterName(" + std::to_string(index) + ")");
        CopyHostText(text, m_text.c_str(), kVstTextBufferBytes - 1);
    }
    void setSampleRate(float rate) override { Log("setSampleRate(" + std::to_string(static_cast<int>(rate)) + ")"); }
    void setBlockSize(VstInt32 size) override { Log("setBlockSize(" + std::to_string(size) + ")"); }
    void suspend() override { Log("suspend"); }
    void resume() override { Log("resume"); }
    VstInt32 processEvents(VstEvents* events) override
    {
        // A null list is logged as such, because the dispatcher passes it on instead of stopping
        // it.
        Log(events ? "processEvents(" + std::to_string(events->numEvents) + ")" : "processEvents(null)");
        // Differs from the base class, which answers 0, so a test can tell that the override's
        // answer came through.
        return 1;
    }
    bool getEffectName(char* name) override
    {
        Log("getEffectName");
        CopyHostText(name, m_text.c_str(), kVstTextBufferBytes - 1);
        return true;
    }
    bool getVendorString(char* text) override
    {
        Log("getVendorString");
        CopyHostText(text, m_text.c_str(), kVstTextBufferBytes - 1);
        return true;
    }
    VstInt32 getVendorVersion() override
    {
        Log("getVendorVersion");
        return 7;
    }
    // Builds a string from the text, so text must not be null; the dispatcher answers 0 for a null
    // pointer without calling this. The result is 1 for yes and -1 for no, while the base class
    // answers 0.
    VstInt32 canDo(char* text) override
    {
        Log(std::string("canDo(") + text + ")");
        std::string t = text;
        return t == "receiveVstEvents" || t == "receiveVstMidiEvent" ? 1 : -1;
    }

    std::string m_text = "Text";

private:
    bool* m_deleted;
};

// Overrides nothing but the one operation the base leaves open.
class MinimalEffect : public AudioEffectX {
public:
    // One program and no parameters, the counts that ConstructorFillsTheRecord looks for in the
    // record.
    MinimalEffect() : AudioEffectX(&RecordingHost, 1, 0) {}
    void process(float**, float**, VstInt32) override {}
};

class AudioEffectTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_log.clear();
        g_hostCalls.clear();
        g_hostVersionAnswer = 2400;
    }
};

// Calls through the function pointer in the record, as a host does, so that each test also covers
// the way from the record back to the object.
VstIntPtr Dispatch(AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f)
{
    return e->dispatcher(e, opcode, index, value, ptr, opt);
}

TEST_F(AudioEffectTest, RecordFieldsLieWhereTheHostReadsThem)
{
    struct Field {
        size_t offset;
        size_t expected;
        const char* name;
    };
    // The offsets hold for 4-byte pointers: magic takes bytes 0 to 3, dispatcher 4 to 7, and
    // process follows at 8. A 64-bit build would widen and pad them. The reserve starts at 88 and
    // fills the record up to 144, which leaves it 56 bytes. ERect has 2-byte fields, hence left at
    // 2 and right at 6.
    const Field fields[] = {
        {offsetof(AEffect, magic), 0, "magic"},
        {offsetof(AEffect, dispatcher), 4, "dispatcher"},
        {offsetof(AEffect, process), 8, "process"},
        {offsetof(AEffect, setParameter), 12, "setParameter"},
        {offsetof(AEffect, getParameter), 16, "getParameter"},
        {offsetof(AEffect, numPrograms), 20, "numPrograms"},
        {offsetof(AEffect, numParams), 24, "numParams"},
        {offsetof(AEffect, numInputs), 28, "numInputs"},
        {offsetof(AEffect, numOutputs), 32, "numOutputs"},
        {offsetof(AEffect, flags), 36, "flags"},
        {offsetof(AEffect, resvd1), 40, "resvd1"},
        {offsetof(AEffect, resvd2), 44, "resvd2"},
        {offsetof(AEffect, initialDelay), 48, "initialDelay"},
        {offsetof(AEffect, realQualities), 52, "realQualities"},
        {offsetof(AEffect, offQualities), 56, "offQualities"},
        {offsetof(AEffect, ioRatio), 60, "ioRatio"},
        {offsetof(AEffect, object), 64, "object"},
        {offsetof(AEffect, user), 68, "user"},
        {offsetof(AEffect, uniqueID), 72, "uniqueID"},
        {offsetof(AEffect, version), 76, "version"},
        {offsetof(AEffect, processReplacing), 80, "processReplacing"},
        {offsetof(AEffect, processDoubleReplacing), 84, "processDoubleReplacing"},
        {offsetof(AEffect, future), 88, "future"},
        {sizeof(AEffect), 144, "size"},
        {offsetof(VstMidiEvent, deltaFrames), 8, "VstMidiEvent.deltaFrames"},
        {offsetof(VstMidiEvent, midiData), 24, "VstMidiEvent.midiData"},
        {offsetof(VstMidiEvent, detune), 28, "VstMidiEvent.detune"},
        {offsetof(VstEvents, events), 8, "VstEvents.events"},
        {offsetof(ERect, left), 2, "ERect.left"},
        {offsetof(ERect, right), 6, "ERect.right"},
    };
    // EXPECT keeps the loop going, so one run names every field that has moved.
    for (const Field& f : fields)
        EXPECT_EQ(f.offset, f.expected) << f.name;
    unsigned char magic[4];
    std::memcpy(magic, &kEffectMagic, 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(magic), 4), "PtsV"); // 'VstP', little-endian in memory
}

TEST_F(AudioEffectTest, ConstructorFillsTheRecord)
{
    MinimalEffect effect;
    AEffect* e = effect.getAeffect();
    EXPECT_EQ(e->magic, kEffectMagic);
    // The entries of the record are plain functions; this pointer leads them back to the C++
    // object.
    EXPECT_EQ(e->object, &effect);
    EXPECT_NE(e->dispatcher, nullptr);
    EXPECT_NE(e->process, nullptr);
    EXPECT_NE(e->processReplacing, nullptr);
    EXPECT_NE(e->setParameter, nullptr);
    EXPECT_NE(e->getParameter, nullptr);
    // Null, as no double precision processing is offered.
    EXPECT_EQ(e->processDoubleReplacing, nullptr);
    EXPECT_EQ(e->numPrograms, 1);
    EXPECT_EQ(e->numParams, 0);
    // One input and two outputs are what the base sets before a derived class changes them.
    EXPECT_EQ(e->numInputs, 1);
    EXPECT_EQ(e->numOutputs, 2);
    // processReplacing is filled in above although its flag is still off; canProcessReplacing() is
    // what announces it to the host.
    EXPECT_EQ(e->flags, 0);
    EXPECT_EQ(e->version, 1);
    EXPECT_EQ(e->ioRatio, 1.0f);
    EXPECT_EQ(e->user, nullptr);
}

TEST_F(AudioEffectTest, DispatcherMapsOpcodesToOperations)
{
    VstEvents events = {};
    // The list claims two events but holds no pointers to them. That is enough here, because the
    // recording effect reads only the count.
    events.numEvents = 2;
    // Arrays and not literals, since the dispatcher takes its pointer as a non-const void*.
    char programName[] = "Lead";
    char canDoEvents[] = "receiveVstEvents";
    char canDoMidi[] = "receiveVstMidiEvent";
    char canDoTime[] = "receiveVstTimeInfo";
    char text[80];
    struct Case {
        VstInt32 opcode;
        VstInt32 index;
        VstIntPtr value;
        void* ptr;
        float opt;
        const char* calls;
        VstIntPtr result;
    };
    // Each opcode has its argument in its own place: parameter opcodes in index, program, block
    // size and on/off in value, the sample rate in opt, texts and events in ptr. With three
    // programs effSetProgram accepts 0 to 2, so 3 and -1 must not reach setProgram.
    // effMainsChanged turns 1 into resume and 0 into suspend. The editor opcodes answer 0 as long
    // as no editor is set, and so does the unknown opcode 9999.
    const Case cases[] = {
        {effOpen, 0, 0, nullptr, 0, "open", 0},
        {effSetProgram, 0, 1, nullptr, 0, "setProgram(1)", 0},
        {effSetProgram, 0, 3, nullptr, 0, "", 0},  // past the last program
        {effSetProgram, 0, -1, nullptr, 0, "", 0},
        {effGetProgram, 0, 0, nullptr, 0, "getProgram", 2},
        {effSetProgramName, 0, 0, programName, 0, "setProgramName(Lead)", 0},
        {effGetProgramName, 0, 0, text, 0, "getProgramName", 0},
        {effGetParamLabel, 3, 0, text, 0, "getParameterLabel(3)", 0},
        {effGetParamDisplay, 2, 0, text, 0, "getParameterDisplay(2)", 0},
        {effGetParamName, 1, 0, text, 0, "getParameterName(1)", 0},
        {effSetSampleRate, 0, 0, nullptr, 48000.0f, "setSampleRate(48000)", 0},
        {effSetBlockSize, 0, 512, nullptr, 0, "setBlockSize(512)", 0},
        {effMainsChanged, 0, 1, nullptr, 0, "resume", 0},
        {effMainsChanged, 0, 0, nullptr, 0, "suspend", 0},
        {effProcessEvents, 0, 0, &events, 0, "processEvents(2)", 1},
        {effProcessEvents, 0, 0, nullptr, 0, "processEvents(null)", 1},
        {effGetEffectName, 0, 0, text, 0, "getEffectName", 1},
        {effGetVendorString, 0, 0, text, 0, "getVendorString", 1},
        {effGetVendorVersion, 0, 0, nullptr, 0, "getVendorVersion", 7},
        {effCanDo, 0, 0, canDoEvents, 0, "canDo(receiveVstEvents)", 1},
        {effCanDo, 0, 0, canDoMidi, 0, "canDo(receiveVstMidiEvent)", 1},
        {effCanDo, 0, 0, canDoTime, 0, "canDo(receiveVstTimeInfo)", -1},
        {effCanDo, 0, 0, nullptr, 0, "", 0},
        {effGetVstVersion, 0, 0, nullptr, 0, "", kVstVersion},
        {effGetChunk, 0, 0, text, 0, "", 0},
        {effEditGetRect, 0, 0, text, 0, "", 0},  // no editor
        {effEditOpen, 0, 0, nullptr, 0, "", 0},
        {effEditClose, 0, 0, nullptr, 0, "", 0},
        {effEditIdle, 0, 0, nullptr, 0, "", 0},
        {effIdentify, 0, 0, nullptr, 0, "", VstFourCC('N', 'v', 'E', 'f')},
        {effGetTailSize, 0, 0, nullptr, 0, "", 0},
        {9999, 0, 0, nullptr, 0, "", 0},
    };
    // One object serves all the cases, so effClose cannot be among them: it deletes the object.
    RecordingEffect effect;
    AEffect* e = effect.getAeffect();
    for (const Case& c : cases) {
        // Emptied for each case, so that the log shows the calls of this opcode alone.
        g_log.clear();
        VstIntPtr result = Dispatch(e, c.opcode, c.index, c.value, c.ptr, c.opt);
        EXPECT_EQ(g_log, c.calls) << "opcode " << c.opcode << " value " << c.value;
        EXPECT_EQ(result, c.result) << "opcode " << c.opcode << " value " << c.value;
    }
}

TEST_F(AudioEffectTest, RecordEntriesReachTheObject)
{
    RecordingEffect effect;
    AEffect* e = effect.getAeffect();
    // The record is passed along as the first argument, since the entry has no other way to find
    // its object.
    e->process(e, nullptr, nullptr, 64);
    e->processReplacing(e, nullptr, nullptr, 256);
    e->setParameter(e, 2, 0.5f);
    EXPECT_EQ(e->getParameter(e, 1), 0.75f);
    EXPECT_EQ(g_log, "process(64); processReplacing(256); setParameter(2,0.500000); getParameter(1)");
}

TEST_F(AudioEffectTest, TextsAreCutToTheHostBuffer)
{
    struct Case {
        VstInt32 opcode;
        size_t maxChars;
    };
    const Case cases[] = {
        {effGetParamName, kVstMaxParamStrLen},        {effGetParamDisplay, kVstMaxParamStrLen},
        {effGetParamLabel, kVstMaxParamStrLen},       {effGetProgramName, kVstMaxProgNameLen},
        {effGetEffectName, kVstMaxEffectNameLen},     {effGetVendorString, kVstMaxVendorStrLen},
    };
    RecordingEffect effect;
    // Longer than the limits in the table, so that each of them has to cut.
    effect.m_text = std::string(200, 'x');
    for (const Case& c : cases) {
        // The host's buffer holds maxChars and the zero; the rest must stay untouched.
        std::vector<char> buffer(c.maxChars + 16, '#');
        // The buffer has 16 bytes more than maxChars: one takes the zero and the other 15 are
        // there to catch writes past the end.
        Dispatch(effect.getAeffect(), c.opcode, 0, 0, buffer.data());
        EXPECT_EQ(std::string(buffer.data()), std::string(c.maxChars, 'x')) << "opcode " << c.opcode;
        // Starts one past maxChars, because the byte at maxChars is the closing zero.
        for (size_t i = c.maxChars + 1; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], '#') << "opcode " << c.opcode << " wrote byte " << i;
    }
    effect.m_text = "Cutoff";
    // Nine bytes for six letters and a zero: a text below the limit arrives whole.
    char name[9];
    Dispatch(effect.getAeffect(), effGetParamName, 0, 0, name);
    EXPECT_STREQ(name, "Cutoff");
}

TEST_F(AudioEffectTest, BaseDefaultsAnswerNeutrally)
{
    MinimalEffect effect;
    AEffect* e = effect.getAeffect();
    char text[16];
    const VstInt32 textOpcodes[] = {effGetParamName, effGetParamDisplay, effGetParamLabel, effGetProgramName,
                                    effGetEffectName, effGetVendorString, effGetProductString};
    for (VstInt32 opcode : textOpcodes) {
        // Filled with '#' and without a zero, so that the empty text below must have been written
        // by the call.
        std::memset(text, '#', sizeof(text));
        // The base answers 0 for the name and vendor texts too, where the recording effect's true
        // became 1.
        EXPECT_EQ(Dispatch(e, opcode, 0, 0, text), 0) << "opcode " << opcode;
        EXPECT_STREQ(text, "") << "opcode " << opcode;
    }
    char anything[] = "receiveVstEvents";
    VstEvents events = {};
    EXPECT_EQ(Dispatch(e, effCanDo, 0, 0, anything), 0);
    EXPECT_EQ(Dispatch(e, effProcessEvents, 0, 0, &events), 0);
    EXPECT_EQ(Dispatch(e, effGetVstVersion), kVstVersion);
    EXPECT_EQ(Dispatch(e, effGetProgram), 0);
    EXPECT_EQ(Dispatch(e, effCanBeAutomated, 0), 1);
    EXPECT_EQ(Dispatch(e, effGetPlugCategory), kPlugCategUnknown);
    // Called without an argument it switches the synth flag on, and the category follows. The
    // check for the unknown category therefore has to come first.
    effect.isSynth();
    EXPECT_EQ(Dispatch(e, effGetPlugCategory), kPlugCategSynth);

    // The rate travels in opt and the block size in value. The base class stores both, and the
    // getters read them back.
    Dispatch(e, effSetSampleRate, 0, 0, nullptr, 22050.0f);
    Dispatch(e, effSetBlockSize, 0, 128);
    EXPECT_EQ(effect.getSampleRate(), 22050.0f);
    EXPECT_EQ(effect.getBlockSize(), 128);
}

TEST_F(AudioEffectTest, RecordSettersChangeTheRecord)
{
    MinimalEffect effect;
    AEffect* e = effect.getAeffect();
    effect.setUniqueID(VstFourCC('5', 'x', '7', '1'));
    // The first character ends up in the highest byte: '5' is 0x35, 'x' 0x78, '7' 0x37 and '1'
    // 0x31.
    EXPECT_EQ(e->uniqueID, 0x35783731);
    effect.setNumInputs(0);
    effect.setNumOutputs(6);
    effect.setInitialDelay(32);
    // e was fetched before the setters ran, so the values must have been written into that same
    // record and not into a new one.
    EXPECT_EQ(e->numInputs, 0);
    EXPECT_EQ(e->numOutputs, 6);
    EXPECT_EQ(e->initialDelay, 32);

    struct Case {
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*set)(MinimalEffect&, bool);
        VstInt32 flag;
    };
    const Case cases[] = {
        {[](MinimalEffect& x, bool on) { x.isSynth(on); }, effFlagsIsSynth},
        {[](MinimalEffect& x, bool on) { x.canProcessReplacing(on); }, effFlagsCanReplacing},
    };
    for (const Case& c : cases) {
        c.set(effect, true);
        // Masked, so that the check does not depend on the other flags in the word.
        EXPECT_EQ(e->flags & c.flag, c.flag);
        c.set(effect, false);
        EXPECT_EQ(e->flags & c.flag, 0);
    }
}

TEST_F(AudioEffectTest, HostRequestsGoThroughTheCallback)
{
    MinimalEffect effect;
    effect.wantEvents();
    // Exactly one request, which also shows that the constructor asks nothing of the host.
    ASSERT_EQ(g_hostCalls.size(), 1u);
    EXPECT_EQ(g_hostCalls[0].effect, effect.getAeffect());
    EXPECT_EQ(g_hostCalls[0].opcode, audioMasterWantMidi);
    // The number is checked besides the name, because the host knows only the number; a shifted
    // enum would pass the line above.
    EXPECT_EQ(g_hostCalls[0].opcode, 6);
    EXPECT_EQ(g_hostCalls[0].value, 1);

    g_hostCalls.clear();
    EXPECT_EQ(effect.getMasterVersion(), 2400);
    ASSERT_EQ(g_hostCalls.size(), 1u);
    EXPECT_EQ(g_hostCalls[0].opcode, audioMasterVersion);
    g_hostVersionAnswer = 0;
    // A host that answers 0 counts as version 1, so callers do not see a 0.
    EXPECT_EQ(effect.getMasterVersion(), 1);

    // An effect may exist without a host callback. Requests must then be skipped and not called
    // through the null pointer, and the version is again 1.
    class Hostless : public AudioEffectX {
    public:
        Hostless() : AudioEffectX(nullptr, 1, 0) {}
        void process(float**, float**, VstInt32) override {}
    } hostless;
    hostless.wantEvents();
    EXPECT_EQ(hostless.getMasterVersion(), 1);
}

TEST_F(AudioEffectTest, EditorCallsReachTheEditor)
{
    bool editorDeleted = false;
    RecordingEffect effect;
    AEffect* e = effect.getAeffect();
    auto* editor = new RecordingEditor(&effect, &editorDeleted);
    // Also sets the editor flag in the record, which is how the host learns that there is an
    // editor.
    effect.setEditor(editor);
    EXPECT_EQ(e->flags & effFlagsHasEditor, effFlagsHasEditor);
    EXPECT_EQ(effect.getEditor(), editor);

    ERect* rect = nullptr;
    // The host passes the address of its own pointer, and the editor fills that in; no rectangle
    // is copied.
    EXPECT_EQ(Dispatch(e, effEditGetRect, 0, 0, &rect), 1);
    // Fatal on failure, because the next lines read through rect.
    ASSERT_EQ(rect, &editor->m_rect);
    EXPECT_EQ(rect->bottom, 300);
    EXPECT_EQ(rect->right, 500);
    // The value is only logged and never used as a window; 0x1234 is the 4660 in the log below.
    EXPECT_EQ(Dispatch(e, effEditOpen, 0, 0, reinterpret_cast<void*>(0x1234)), 1);
    EXPECT_TRUE(editor->isOpen());
    Dispatch(e, effEditIdle);
    Dispatch(e, effEditClose);
    EXPECT_FALSE(editor->isOpen());
    EXPECT_EQ(g_log, "getRect; open(4660); idle; close");

    // Taking the editor off clears the flag but does not delete the editor, so from here on the
    // test owns it and has to delete it.
    effect.setEditor(nullptr);
    EXPECT_EQ(e->flags & effFlagsHasEditor, 0);
    EXPECT_FALSE(editorDeleted);
    delete editor;
}

TEST_F(AudioEffectTest, BaseEditorHasNoRect)
{
    MinimalEffect effect;
    effect.setEditor(new AEffEditor(&effect));
    // Starts as a non-null value, so that the null below proves the call cleared it.
    ERect* rect = reinterpret_cast<ERect*>(1);
    EXPECT_EQ(Dispatch(effect.getAeffect(), effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);
    // The base editor answers 0 but still counts as open afterwards, as the next line shows.
    EXPECT_EQ(Dispatch(effect.getAeffect(), effEditOpen, 0, 0, reinterpret_cast<void*>(8)), 0);
    EXPECT_TRUE(effect.getEditor()->isOpen());
}

TEST_F(AudioEffectTest, CloseDeletesTheObjectAndTheEditorItHolds)
{
    bool effectDeleted = false;
    bool editorDeleted = false;
    // On the heap, because effClose deletes the object; one on the stack would be destroyed a
    // second time at the end of the test.
    auto* effect = new RecordingEffect(&effectDeleted);
    effect->setEditor(new RecordingEditor(effect, &editorDeleted));
    AEffect* e = effect->getAeffect();
    // After this call neither effect nor its editor exists, so only the two flags in the test's
    // own frame may be read.
    EXPECT_EQ(Dispatch(e, effClose), 1);
    EXPECT_TRUE(effectDeleted);
    EXPECT_TRUE(editorDeleted);
    // Effect and editor log the same word for closing, so the single entry shows that only one
    // close() ran. The editor had never been opened.
    EXPECT_EQ(g_log, "close");
}

} // namespace
