// The whole path a host drives, through the real entry point and the effect record's
// dispatcher and process entries, with a host callback of the test: instance creation
// and destruction, the effect record per schematic header, MIDI events, parameters and
// audio blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>
#include "components/InstAudioInput.h"
#include "components/InstFloatToMono.h"
#include "components/InstGen.h"
#include "components/InstPolyToTrig.h"
#include "components/InstSineSync.h"
#include "components/tables/WaveTables.h"
#include "engine/Pitch.h"
#include "engine/Synth.h"
#include "engine/codegen/DynCode.h"
#include "engine/PlayerApp.h"
#include "engine/wiring/PluginEntry.h"
#include "engine/wiring/VstSynth.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "platform/vst/AEffect.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"

namespace {

// The test's host: it answers the version query with hostVersion, counts the requests for
// MIDI events and keeps every request's opcode.
VstIntPtr hostVersion = 2400;
int midiRequests = 0;
std::vector<VstInt32> hostRequests;

VstIntPtr VSTCALLBACK TestHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    hostRequests.push_back(opcode);
    if (opcode == audioMasterVersion)
        return hostVersion;
    if (opcode == audioMasterWantMidi)
        ++midiRequests;
    return 0;
}

ArchiveHeader Header(bool instrument, bool noEditor = true)
{
    ArchiveHeader h;
    h.format = 0xFF;
    h.instrument = instrument ? 1 : 0;
    h.noEditor = noEditor ? 1 : 0;
    h.frame = 0;
    return h;
}

// The velocity schematic written with the project's writers.
ArchiveBytes VelocityArchive(const ArchiveHeader& header)
{
    SchematicBuilder b;
    BuildVelocityChain(b);
    return WriteSchematicArchive(b.Root(), header);
}

// One instance made through the entry and closed through the dispatcher.
struct Instance {
    AEffect* effect = nullptr;
    explicit Instance(const ArchiveBytes& archive)
    {
        ScopedSchematicFile file(archive);
        effect = RavelboxMain(&TestHost);
    }
    ~Instance() { Close(); }
    void Close()
    {
        if (effect)
            effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
        effect = nullptr;
    }
    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr)
    {
        return effect->dispatcher(effect, opcode, index, value, ptr, 0.0f);
    }
    CSynth& Synth() { return *static_cast<VstSynth*>(static_cast<AudioEffect*>(effect->object))->m_pSynth; }
    void Replacing(int n, float* left, float* right)
    {
        float* outputs[2] = {left, right};
        effect->processReplacing(effect, nullptr, outputs, n);
    }
    void Events(const std::vector<VstMidiEvent*>& events)
    {
        struct {
            VstInt32 numEvents;
            VstIntPtr reserved;
            VstEvent* events[16];
        } list{};
        list.numEvents = VstInt32(events.size());
        for (size_t i = 0; i < events.size(); ++i)
            list.events[i] = reinterpret_cast<VstEvent*>(events[i]);
        EXPECT_EQ(1, Dispatch(effProcessEvents, 0, 0, &list));
    }
};

VstMidiEvent Midi(int status, int data1, int data2, VstInt32 byteSize = sizeof(VstMidiEvent))
{
    VstMidiEvent e{};
    e.type = kVstMidiType;
    e.byteSize = byteSize;
    e.midiData[0] = char(status);
    e.midiData[1] = char(data1);
    e.midiData[2] = char(data2);
    return e;
}

TEST(PluginEntry, HostVersionZeroGivesNoInstanceAndLeavesTheCount)
{
    const int before = InstanceCount;
    hostVersion = 0;
    ScopedSchematicFile file(VelocityArchive(Header(true)));
    EXPECT_EQ(nullptr, RavelboxMain(&TestHost));
    hostVersion = 2400;
    EXPECT_EQ(before, InstanceCount);
    EXPECT_EQ(nullptr, RavelboxMain(nullptr));
    EXPECT_EQ(before, InstanceCount);
}

TEST(PluginEntry, TwoInstancesAndARestart)
{
    ASSERT_EQ(0, InstanceCount);
    ArchiveBytes archive = VelocityArchive(Header(true));
    auto first = std::make_unique<Instance>(archive);
    ASSERT_NE(nullptr, first->effect);
    EXPECT_EQ(1, InstanceCount);
    EXPECT_TRUE(theApp.IsGdiplusStarted());
    auto second = std::make_unique<Instance>(archive);
    ASSERT_NE(nullptr, second->effect);
    EXPECT_EQ(2, InstanceCount);
    // Each instance read the whole archive from its first byte.
    EXPECT_NE(nullptr, first->Synth().m_pLeftOut);
    EXPECT_NE(nullptr, second->Synth().m_pLeftOut);
    EXPECT_NE(&first->Synth(), &second->Synth());
    first.reset();
    EXPECT_EQ(1, InstanceCount);
    EXPECT_TRUE(theApp.IsGdiplusStarted());
    second.reset();
    EXPECT_EQ(0, InstanceCount);
    EXPECT_FALSE(theApp.IsGdiplusStarted());
    Instance third(archive);
    ASSERT_NE(nullptr, third.effect);
    EXPECT_EQ(1, InstanceCount);
    EXPECT_TRUE(theApp.IsGdiplusStarted());
}

TEST(PluginEntry, EffectRecordFollowsTheSchematicHeader)
{
    const struct {
        bool instrument;
        VstInt32 inputs;
        bool synthFlag;
    } rows[] = {{true, 0, true}, {false, 2, false}};
    for (const auto& row : rows) {
        Instance instance(VelocityArchive(Header(row.instrument)));
        AEffect* e = instance.effect;
        ASSERT_NE(nullptr, e);
        EXPECT_EQ(row.inputs, e->numInputs);
        EXPECT_EQ(2, e->numOutputs);
        EXPECT_EQ(row.synthFlag, (e->flags & effFlagsIsSynth) != 0);
        EXPECT_NE(0, e->flags & effFlagsCanReplacing);
        EXPECT_EQ(0, e->flags & effFlagsHasEditor);
        EXPECT_EQ(0x35783731, e->uniqueID);
        EXPECT_EQ(1, e->numPrograms);
        EXPECT_EQ(0, e->numParams);
        EXPECT_EQ(kEffectMagic, e->magic);
    }
}

TEST(PluginEntry, NamesVersionsAndCanDo)
{
    Instance instance(VelocityArchive(Header(true)));
    char text[256] = "x";
    EXPECT_EQ(1, instance.Dispatch(effGetEffectName, 0, 0, text));
    EXPECT_STREQ("EffectName", text);
    std::strcpy(text, "x");
    EXPECT_EQ(1, instance.Dispatch(effGetVendorString, 0, 0, text));
    EXPECT_STREQ("", text);
    EXPECT_EQ(0, instance.Dispatch(effGetVendorVersion));
    const struct {
        const char* text;
        VstIntPtr answer;
    } rows[] = {
        {"receiveVstEvents", 1},      {"receiveVstMidiEvent", 1}, {"receiveVstTimeInfo", -1},
        {"ReceiveVstEvents", -1},     {"receiveVstEvents ", -1},  {"", -1},
        {"sendVstMidiEvent", -1},
    };
    for (const auto& row : rows) {
        std::strcpy(text, row.text);
        EXPECT_EQ(row.answer, instance.Dispatch(effCanDo, 0, 0, text)) << row.text;
    }
    // Resuming asks the host for MIDI events; suspending does not.
    const int before = midiRequests;
    instance.Dispatch(effMainsChanged, 0, 0);
    EXPECT_EQ(before, midiRequests);
    instance.Dispatch(effMainsChanged, 0, 1);
    EXPECT_EQ(before + 1, midiRequests);
}

// One program and no chunks: a host can keep nothing of the instance but its parameters.
TEST(PluginEntry, OneProgramAndNoChunks)
{
    Instance instance(VelocityArchive(Header(true)));
    AEffect* e = instance.effect;
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(0, e->flags & effFlagsProgramChunks);
    EXPECT_EQ(1, e->numPrograms);
    EXPECT_EQ(0, instance.Dispatch(effGetProgram));
    instance.Dispatch(effSetProgram, 0, 1);
    EXPECT_EQ(0, instance.Dispatch(effGetProgram)) << "there is no second program";
    char name[32] = "junk";
    instance.Dispatch(effGetProgramName, 0, 0, name);
    EXPECT_STREQ("", name);
    for (VstInt32 bank : {0, 1}) {
        void* chunk = nullptr;
        EXPECT_EQ(0, instance.Dispatch(effGetChunk, bank, 0, &chunk)) << bank;
        EXPECT_EQ(nullptr, chunk) << bank;
    }
    // A chunk that a host hands back anyway changes nothing.
    const int components = instance.Synth().m_pRoot->GetSchematic()->m_insts.GetSize();
    unsigned char bytes[64] = {};
    EXPECT_EQ(0, instance.Dispatch(effSetChunk, 0, sizeof(bytes), bytes));
    EXPECT_EQ(components, instance.Synth().m_pRoot->GetSchematic()->m_insts.GetSize());
}

TEST(PluginEntry, MidiEventsAreFilteredMaskedAndGivenChannelZero)
{
    Instance instance(VelocityArchive(Header(true)));
    CSynth& synth = instance.Synth();
    // A probe at the end of a further link from the MIDI input sees what the schematic gets.
    CInst* midi = synth.m_pMidiTarget;
    ASSERT_NE(nullptr, midi);
    SchematicBuilder records;
    auto* probe = new CRecordingInst(&synth, synth.m_pRoot, records.Record("Probe", {"midiInput"}, {}), 0, 0, 0, 0);
    synth.m_pRoot->GetSchematic()->AddInst(probe);
    records.Link(midi, 0, probe, 0, synth.m_pRoot);

    const struct {
        int status, data1, data2;
        VstInt32 byteSize;
        const char* reaches;  // "" when the event is skipped
    } rows[] = {
        {0x83, 60, 64, 32, "MidiEvent(128,0,60,0,-1,-1,-1,-1) @0"},     // note off, channel 3
        {0x99, 61, 100, 32, "MidiEvent(144,0,61,100,-1,-1,-1,-1) @0"},  // note on, channel 10
        {0x90, 0xBC, 0xFF, 32, "MidiEvent(144,0,60,127,-1,-1,-1,-1) @0"},
        {0xB5, 7, 99, 24, "MidiEvent(176,0,7,99,-1,-1,-1,-1) @0"},      // a short record
        {0xC0, 5, 0, 32, ""},                                           // program change
        {0xE0, 0, 64, 32, ""},                                          // pitch bend
        {0xA0, 60, 10, 32, ""},                                         // aftertouch
        {0xD0, 10, 0, 32, ""},
        {0xF8, 0, 0, 32, ""},
    };
    for (const auto& row : rows) {
        probe->Clear();
        VstMidiEvent e = Midi(row.status, row.data1, row.data2, row.byteSize);
        instance.Events({&e});
        EXPECT_EQ(row.reaches, probe->Last()) << std::hex << row.status;
    }
    // Other event types and empty entries are skipped; the rest of the list still counts.
    probe->Clear();
    VstMidiEvent sysex = Midi(0x90, 62, 100);
    sysex.type = kVstSysExType;
    VstMidiEvent last = Midi(0x90, 63, 100);
    instance.Events({&sysex, nullptr, &last});
    ASSERT_EQ(1u, probe->m_calls.size());
    EXPECT_EQ("MidiEvent(144,0,63,100,-1,-1,-1,-1) @0", probe->Last());
    EXPECT_EQ(1, instance.Dispatch(effProcessEvents, 0, 0, nullptr)) << "whatever the host gives";
    instance.Events({});
}

TEST(PluginEntry, BlocksThroughTheEffectRecord)
{
    Instance instance(VelocityArchive(Header(true)));
    float left[64], right[64];
    instance.Replacing(64, left, right);
    EXPECT_EQ(63u, instance.Synth().m_sampleStamp);
    VstMidiEvent a = Midi(0x90, 60, 127);
    VstMidiEvent b = Midi(0x90, 64, 64);
    instance.Events({&a, &b});
    for (float& v : left)
        v = 9.0f;
    instance.Replacing(64, left, right);
    EXPECT_EQ(127u, instance.Synth().m_sampleStamp);
    EXPECT_NEAR(1.503937, left[0], 1e-6);
    EXPECT_NEAR(1.503937, right[63], 1e-6);
    // process adds the block to what the buffers hold.
    for (int i = 0; i < 64; ++i)
        left[i] = right[i] = 1.0f;
    float* outputs[2] = {left, right};
    instance.effect->process(instance.effect, nullptr, outputs, 64);
    EXPECT_NEAR(2.503937, left[10], 1e-6);
    EXPECT_NEAR(2.503937, right[10], 1e-6);
}

// Hosts send the first block's events right before it, as for every other block: the
// voices they start sound in that block. Its first tick still carries the first stamp, so
// it plays the mix-down's initial sum (0.0); the outputs are compiled once, by the events.
TEST(PluginEntry, NotesDeliveredBeforeTheFirstBlockSoundInIt)
{
    Instance instance(VelocityArchive(Header(true)));
    CSynth& synth = instance.Synth();
    VstMidiEvent a = Midi(0x90, 60, 127);
    VstMidiEvent b = Midi(0x90, 64, 64);
    instance.Events({&a, &b});
    EXPECT_EQ(1, synth.m_voiceUnits.GetSize()) << "the mix-down adopted the voices' unit";
    EXPECT_EQ(0u, synth.m_blockCount);
    const int compiled = synth.m_pOutputUnit->codeSize;
    const CCodeClosure leftClosure = synth.m_leftClosure;
    float left[64], right[64];
    for (int i = 0; i < 64; ++i)
        left[i] = right[i] = 9.0f;
    instance.Replacing(64, left, right);
    EXPECT_EQ(0.0f, left[0]);
    EXPECT_EQ(0.0f, right[0]);
    for (int i = 1; i < 64; ++i) {
        ASSERT_NEAR(1.503937, left[i], 1e-6) << i;
        ASSERT_EQ(left[i], right[i]) << i;
    }
    EXPECT_EQ(63u, synth.m_sampleStamp);
    EXPECT_EQ(compiled, synth.m_pOutputUnit->codeSize) << "nothing compiled again on the first tick";
    EXPECT_EQ(leftClosure.code, synth.m_leftClosure.code);
    EXPECT_EQ(leftClosure.data, synth.m_leftClosure.data);
    EXPECT_EQ(62, synth.m_pOutputUnit->m_notes[0]);
    EXPECT_EQ(1, synth.m_pOutputUnit->m_active[0]);
    // A note-off before the next block ends the voices there, as in any block.
    VstMidiEvent offA = Midi(0x80, 60, 0);
    VstMidiEvent offB = Midi(0x80, 64, 0);
    instance.Events({&offA, &offB});
    instance.Replacing(64, left, right);
    instance.Replacing(64, left, right);
    EXPECT_EQ(0, synth.m_voiceUnits.GetSize());
    EXPECT_EQ(0.0f, left[0]);
}

TEST(PluginEntry, WithoutARightOutputBothChannelsAreSilent)
{
    SchematicBuilder b;
    VelocityChain c = BuildVelocityChain(b);
    c.right->m_bSelected = 1;
    b.Root()->GetSchematic()->DeleteSelected();
    Instance instance(WriteSchematicArchive(b.Root(), Header(true)));
    ASSERT_NE(nullptr, instance.effect);
    EXPECT_EQ(nullptr, instance.Synth().m_pRightOut);
    float left[16], right[16];
    instance.Replacing(16, left, right);
    VstMidiEvent on = Midi(0x90, 60, 127);
    instance.Events({&on});
    for (int i = 0; i < 16; ++i)
        left[i] = right[i] = 5.0f;
    instance.Replacing(16, left, right);
    EXPECT_EQ(0.0f, left[15]);
    EXPECT_EQ(0.0f, right[0]);
    EXPECT_EQ(0xFFFFFFFFu, instance.Synth().m_sampleStamp);
    EXPECT_EQ(2u, instance.Synth().m_blockCount);
}

TEST(PluginEntry, ParametersOutsideTheListAndTheirTexts)
{
    Instance instance(VelocityArchive(Header(true)));
    AEffect* e = instance.effect;
    e->setParameter(e, 0, 0.5f);
    EXPECT_EQ(0.0f, e->getParameter(e, 0));
    EXPECT_EQ(0.0f, e->getParameter(e, -1));
    char text[16] = "junk";
    for (VstInt32 opcode : {effGetParamName, effGetParamDisplay, effGetParamLabel}) {
        std::strcpy(text, "junk");
        instance.Dispatch(opcode, 0, 0, text);
        EXPECT_STREQ("", text);
    }
}

TEST(PluginEntry, ParameterValuesTextsAndTheirFanOut)
{
    // A plug-in object over a synth whose parameter is a real parameter component, its
    // string inputs fed by a probe, its output linked to another.
    SchematicBuilder b;
    CSymbol* record = TableRecord(CInstEditFloatPreset::kTypeId);
    ASSERT_NE(nullptr, record);
    auto* param = b.Add<CInstEditFloatPreset>(b.Root(), record);
    auto* texts = b.Add<CRecordingInst>(b.Root(), b.Record("Texts", {}, {"stringOutput"}));
    auto* target = b.Add<CRecordingInst>(b.Root(), b.Record("Target", {"floatInput"}, {}));
    texts->m_stringAnswer = "LongerThanEight";
    b.Link(texts, 0, param, 1);
    b.Link(texts, 0, param, 3);
    b.Link(param, 0, target, 0);
    b.Synth().m_params.Add(param);
    // The object deletes its synth and gives back a start-up share: take one for it.
    theApp.StartOnce();
    auto* effect = new VstSynth(new CSynth, &TestHost, 1, 1);
    std::swap(effect->m_pSynth->m_params, b.Synth().m_params);
    AEffect* e = effect->getAeffect();
    e->setParameter(e, 0, 0.25f);
    EXPECT_EQ(0.25f, param->m_value);
    EXPECT_STREQ("0.250000", param->m_text);
    ASSERT_FALSE(target->m_calls.empty());
    EXPECT_EQ(0u, target->Last().find("TriggerId("));
    EXPECT_EQ(0.25f, e->getParameter(e, 0));
    EXPECT_EQ(0.0f, e->getParameter(e, 1));
    const struct {
        VstInt32 opcode;
        const char* text;
    } rows[] = {{effGetParamName, "LongerTh"}, {effGetParamDisplay, ""}, {effGetParamLabel, "LongerTh"}};
    for (const auto& row : rows) {
        char text[32];
        std::memset(text, 'z', sizeof(text));
        e->dispatcher(e, row.opcode, 0, 0, text, 0.0f);
        EXPECT_STREQ(row.text, text);
        EXPECT_EQ('z', text[9]);  // nothing beyond the host's 8 characters and the zero
    }
    // Called directly, the text operations cut the same way.
    char direct[32];
    std::memset(direct, 'z', sizeof(direct));
    effect->getParameterName(0, direct);
    EXPECT_STREQ("LongerTh", direct);
    EXPECT_EQ('z', direct[9]);
    std::swap(effect->m_pSynth->m_params, b.Synth().m_params);
    e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
}

TEST(PluginEntry, AnArchiveThatEndsEarlyGivesNoInstanceAndAMessage)
{
    const int before = InstanceCount;
    ArchiveBytes archive = VelocityArchive(Header(true));
    archive.resize(archive.size() - 8);
    MessageRecorder rec;
    ScopedSchematicFile file(archive);
    EXPECT_EQ(nullptr, RavelboxMain(&TestHost));
    EXPECT_EQ(before, InstanceCount);
    bool reported = false;
    for (const std::string& text : rec.Texts())
        reported = reported || text.find("main> no instance: ") == 0;
    EXPECT_TRUE(reported);
    // Without any schematic the same holds.
    CMemFile* saved = SchematicMemFile;
    SchematicMemFile = nullptr;
    EXPECT_EQ(nullptr, RavelboxMain(&TestHost));
    SchematicMemFile = saved;
    EXPECT_EQ(before, InstanceCount);
}

TEST(PluginEntry, AFloatToMonoStreamPlaysOnBothOutputs)
{
    SchematicBuilder b;
    // The converter's input is unlinked, so its stream holds 0.0 on both channels, and the
    // host's buffers are overwritten with it.
    auto* mono = b.Add<CInstFloatToMono>(b.Root(), TableRecord(CInstFloatToMono::kTypeId));
    auto* left = b.Add<CInstLeftOut>(b.Root(), ToolboxRecord("LeftOut"));
    auto* right = b.Add<CInstRightOut>(b.Root(), ToolboxRecord("RightOut"));
    b.Link(mono, 0, left, 0);
    b.Link(mono, 0, right, 0);
    Instance instance(WriteSchematicArchive(b.Root(), Header(true)));
    ASSERT_NE(nullptr, instance.effect);
    float l[8], r[8];
    for (int i = 0; i < 8; ++i)
        l[i] = r[i] = 3.0f;
    instance.Replacing(8, l, r);
    EXPECT_EQ(0.0f, l[7]);
    EXPECT_EQ(0.0f, r[7]);
    EXPECT_EQ(7u, instance.Synth().m_sampleStamp);
}

TEST(PluginEntry, AnEffectsAudioInputPlaysOnBothOutputs)
{
    SchematicBuilder b;
    // The channel input is unlinked, so the component listens to host input 0.
    auto* input = b.Add<CInstAudioInput>(b.Root(), TableRecord(CInstAudioInput::kTypeId));
    auto* left = b.Add<CInstLeftOut>(b.Root(), ToolboxRecord("LeftOut"));
    auto* right = b.Add<CInstRightOut>(b.Root(), ToolboxRecord("RightOut"));
    b.Link(input, 0, left, 0);
    b.Link(input, 0, right, 0);
    Instance instance(WriteSchematicArchive(b.Root(), Header(false)));
    ASSERT_NE(nullptr, instance.effect);
    EXPECT_EQ(1, instance.Synth().m_audioInputs[0].GetSize());
    const int n = 64;
    for (int block = 0; block < 3; ++block) {
        float in0[n], in1[n], l[n], r[n];
        for (int i = 0; i < n; ++i) {
            in0[i] = float(block * n + i) / 256.0f - 0.5f;
            in1[i] = 7.0f;
            l[i] = r[i] = 3.0f;
        }
        float* inputs[2] = {in0, in1};
        float* outputs[2] = {l, r};
        instance.effect->processReplacing(instance.effect, inputs, outputs, n);
        // The code is built on the first block's first tick, after that block's feed, so
        // the first block plays one tick late; later blocks play their input as it is.
        for (int i = 0; i < n; ++i) {
            const float expected = block > 0 ? in0[i] : (i == 0 ? 0.0f : in0[i - 1]);
            EXPECT_EQ(expected, l[i]) << block << " " << i;
            EXPECT_EQ(expected, r[i]) << block << " " << i;
        }
    }
}

// A sine at the note's frequency, restarted at each upward zero crossing of a second sine
// that runs at the note's velocity as its frequency: MIDI input, note-to-voice, the second
// sine through the trigger converter into the first one's Sync, the mix-down to both
// outputs. Lanes without a voice play 0, so both channels play the voice.
ArchiveBytes SineSyncArchive()
{
    SchematicBuilder b;
    CInstModule* root = b.Root();
    auto* midi = b.Add<CInstMidiExtIn>(root, ToolboxRecord("MidiExtIn"));
    auto* notes = b.Add<CInstNoteToGF>(root, TableRecord(CInstNoteToGF::kTypeId));
    auto* master = b.Add<CInstGen>(root, TableRecord(120));
    auto* crossings = b.Add<CInstPolyToTrig>(root, TableRecord(CInstPolyToTrig::kTypeId));
    auto* slave = b.Add<CInstSineSync>(root, TableRecord(CInstSineSync::kTypeId));
    auto* mono = b.Add<CInstPolyToMono>(root, ToolboxRecord("PolyToMono"));
    auto* left = b.Add<CInstLeftOut>(root, ToolboxRecord("LeftOut"));
    auto* right = b.Add<CInstRightOut>(root, ToolboxRecord("RightOut"));
    b.Link(midi, 0, notes, 0);
    b.Link(notes, CInstNoteToGF::kFreqOutput, slave, 0);
    b.Link(notes, CInstNoteToGF::kVelOutput, master, 0);
    b.Link(master, 0, crossings, 0);
    b.Link(crossings, 0, slave, 2);
    b.Link(slave, 0, mono, 0);
    b.Link(mono, 0, left, 0);
    b.Link(mono, 0, right, 0);
    return WriteSchematicArchive(b.Root(), Header(true));
}

// The two oscillators as their routines step: float accumulators in table units, the index
// rounded and masked; the first restarts where the second crosses 0.0 upward, at the
// ticks given back in `restarts`.
std::vector<float> SineSyncModel(float freq, float syncFreq, int n, std::vector<int>& restarts)
{
    std::vector<float> samples;
    float phase = 0.0f, syncPhase = 0.0f, previous = 0.0f;
    auto step = [](float& accumulator, float f) {
        accumulator += f * 65536.0f;
        if (accumulator >= 65536.0f)
            accumulator -= 65536.0f;
        return SineTable[int(std::nearbyint(accumulator)) & kWaveTableMask];
    };
    for (int t = 0; t < n; ++t) {
        const float x = step(syncPhase, syncFreq);
        if (previous <= 0.0f && !(x < 0.0f)) {
            phase = 0.0f;
            restarts.push_back(t);
        }
        previous = x;
        samples.push_back(step(phase, freq));
    }
    return samples;
}

TEST(PluginEntry, ASineSyncVoicePlaysThroughTheEntry)
{
    Instance instance(SineSyncArchive());
    ASSERT_NE(nullptr, instance.effect);
    const int n = 1024, block = 256;
    std::vector<float> left(n, 3.0f), right(n, 3.0f);
    // The mix-down takes voices once its own code is built, on the first block's first tick.
    instance.Replacing(block, left.data(), right.data());
    EXPECT_EQ(0.0f, left[block - 1]);
    // Velocity 2 runs the second sine at 2/127 cycles per tick, 63.5 ticks a cycle.
    VstMidiEvent on = Midi(0x90, 69, 2);
    instance.Events({&on});
    for (int at = 0; at < n; at += block)
        instance.Replacing(block, left.data() + at, right.data() + at);
    std::vector<int> restarts;
    const std::vector<float> model =
        SineSyncModel(LaneFrequency(69), LaneVelocity(2), n, restarts);
    for (int i = 0; i < n; ++i) {
        ASSERT_EQ(left[size_t(i)], model[size_t(i)]) << "sample " << i;
        ASSERT_EQ(right[size_t(i)], model[size_t(i)]) << "sample " << i;
    }
    // A restart per cycle of the second sine, the first with the note; each plays the
    // note's first sample again, in the middle of the first sine's own cycle of 50 ticks.
    // Every 127 ticks the second sine lands on 0.0 exactly, which rises to the threshold
    // on that tick and on the next.
    ASSERT_EQ(restarts.size(), 25u);
    for (size_t k = 1; k < restarts.size(); ++k) {
        const int gap = restarts[k] - restarts[k - 1];
        EXPECT_TRUE(gap == 1 || gap == 63 || gap == 64) << k << ": " << gap;
        EXPECT_EQ(left[size_t(restarts[k])], left[0]) << k;
    }
}

// The rendering runs at its own fixed rate: the host's sample rate and block size change
// no sample, and the plug-in asks the host for neither, nor for its time or tempo.
TEST(PluginEntry, TheHostsRateBlockSizeAndTimeChangeNothing)
{
    const ArchiveBytes archive = SineSyncArchive();
    const int n = 2048;
    struct HostSetting {
        float rate;
        int block;
    };
    const HostSetting hosts[] = {{44100.0f, 256}, {48000.0f, 64}, {96000.0f, 512}, {22050.0f, 128}};
    std::vector<float> first;
    for (const HostSetting& host : hosts) {
        SCOPED_TRACE(host.rate);
        hostRequests.clear();
        Instance instance(archive);
        ASSERT_NE(nullptr, instance.effect);
        instance.effect->dispatcher(instance.effect, effSetSampleRate, 0, 0, nullptr, host.rate);
        instance.Dispatch(effSetBlockSize, 0, host.block);
        instance.Dispatch(effMainsChanged, 0, 1);
        std::vector<float> left(n), right(n);
        for (int at = 0; at < n; at += host.block) {
            // The note goes right before the block that holds sample 512, in every block size.
            if (at == 512) {
                VstMidiEvent on = Midi(0x90, 69, 2);
                instance.Events({&on});
            }
            instance.Replacing(host.block, left.data() + at, right.data() + at);
        }
        instance.Dispatch(effMainsChanged, 0, 0);
        ASSERT_TRUE(std::any_of(left.begin() + 512, left.end(), [](float v) { return v != 0.0f; }))
            << "the note sounds";
        if (first.empty())
            first = left;
        else
            EXPECT_EQ(first, left) << "the same samples at block size " << host.block;
        EXPECT_EQ(left, right);
        for (VstInt32 request : hostRequests)
            EXPECT_TRUE(request == audioMasterVersion || request == audioMasterWantMidi) << "request " << request;
    }
}

}  // namespace
