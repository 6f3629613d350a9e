// The interface operations of the components at the two ends of a playing schematic (the
// MIDI input, the note-to-voice component, the mix-down and the audio outputs): each
// answers and passes on what it owns, and leaves every other operation to the neutral
// default, so nothing it does not own travels on from it.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/codegen/DynCode.h"
#include "tests/support/StreamFixtures.h"

namespace {

// A component of the chain with a recording producer at every input and a recording
// consumer at every output.
struct ProbedChainMember {
    CInst* inst = nullptr;
    std::vector<CRecordingInst*> producers;
    std::vector<CRecordingInst*> consumers;

    // Every call that reached a probe since the last clear, as "producer i: call" or
    // "consumer j: call".
    std::string Calls() const
    {
        std::string text;
        auto add = [&](const char* side, const std::vector<CRecordingInst*>& probes) {
            for (size_t i = 0; i < probes.size(); ++i)
                for (const std::string& call : probes[i]->m_calls)
                    text += (text.empty() ? "" : "; ") + std::string(side) + " " + std::to_string(i) + ": " + call;
        };
        add("producer", producers);
        add("consumer", consumers);
        return text;
    }
    void Clear()
    {
        for (CRecordingInst* probe : producers)
            probe->Clear();
        for (CRecordingInst* probe : consumers)
            probe->Clear();
    }
};

template <typename T>
ProbedChainMember AddProbed(SchematicBuilder& b, const char* key, std::vector<const char*> producerOutputs,
                            std::vector<const char*> consumerInputs)
{
    ProbedChainMember m;
    m.inst = b.Add<T>(b.Root(), ToolboxRecord(key));
    for (size_t i = 0; i < producerOutputs.size(); ++i) {
        m.producers.push_back(b.Add<CRecordingInst>(b.Root(), b.Record("Producer", {}, {producerOutputs[i]})));
        b.Link(m.producers.back(), 0, m.inst, int(i));
    }
    for (size_t j = 0; j < consumerInputs.size(); ++j) {
        m.consumers.push_back(b.Add<CRecordingInst>(b.Root(), b.Record("Consumer", {consumerInputs[j]}, {})));
        b.Link(m.inst, int(j), m.consumers.back(), 0);
    }
    return m;
}

struct ChainMembers {
    SchematicBuilder b;
    ProbedChainMember midi, notes, mono, left, right;
    ChainMembers()
    {
        midi = AddProbed<CInstMidiExtIn>(b, "MidiExtIn", {}, {"midiInput"});
        notes = AddProbed<CInstNoteToGF>(b, "NoteToGF", {"midiOutput"}, {"polyBipolarInput", "polyBipolarInput"});
        mono = AddProbed<CInstPolyToMono>(b, "PolyToMono", {"polyBipolarOutput"}, {"monoBipolarInput"});
        left = AddProbed<CInstLeftOut>(b, "LeftOut", {"monoBipolarOutput"}, {});
        right = AddProbed<CInstRightOut>(b, "RightOut", {"monoBipolarOutput"}, {});
    }
};

TEST(ChainOperations, OnlyTheMidiInputAnswersAKindCode)
{
    ChainMembers c;
    const struct {
        const char* name;
        CInst* inst;
        int kind;
    } rows[] = {
        {"MidiExtIn", c.midi.inst, 10}, {"NoteToGF", c.notes.inst, 0}, {"PolyToMono", c.mono.inst, 0},
        {"LeftOut", c.left.inst, 0},    {"RightOut", c.right.inst, 0}, {"root module", c.b.Root(), 0},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.kind, row.inst->GetKindCode()) << row.name;
}

// What each member sends on when an operation reaches it: what it owns, and nothing for
// every operation it leaves to the default. A row's text is what the probes recorded;
// a text ending in "(" is matched as a prefix.
TEST(ChainOperations, EachPassesOnWhatItOwnsAndNothingElse)
{
    ChainMembers c;
    CDynCode* unit = new CDynCode(DynCodeIdCounter++);
    const struct {
        const char* name;
        std::function<void(CInst*)> call;
        const char *midi, *notes, *mono, *left, *right;
    } rows[] = {
        {"AudioLeft", [](CInst* i) { i->AudioLeft(77); },
         "", "", "", "producer 0: AudioLeft(77)", "producer 0: AudioLeft(77)"},
        {"Audio2Left", [](CInst* i) { i->Audio2Left(77); },
         "", "", "", "producer 0: AudioLeft(77)", "producer 0: AudioLeft(77)"},
        {"MidiRight", [](CInst* i) { i->MidiRight(0x1234); },
         "consumer 0: MidiRight(4660)", "", "", "", ""},
        {"Midi2Right", [](CInst* i) { i->Midi2Right(0x1234); },
         "consumer 0: Midi2Right(4660)", "", "", "", ""},
        {"BuildCode2Right", [unit](CInst* i) { i->BuildCode2Right(unit, 0); },
         "", "", "", "producer 0: GetPointers2Left(", ""},
        {"Trigger2Right", [](CInst* i) { i->Trigger2Right(1, 2, 0); }, "", "", "", "", ""},
        {"_HideWindowControls", [](CInst* i) { i->_HideWindowControls(0); }, "", "", "", "", ""},
        {"_ShowWindowControls", [](CInst* i) { i->_ShowWindowControls(0); }, "", "", "", "", ""},
        {"SetStringLeft", [](CInst* i) { i->SetStringLeft(1, "text", 0); }, "", "", "", "", ""},
        {"RedrawArea2Left", [](CInst* i) { i->RedrawArea2Left(0); }, "", "", "", "", ""},
        {"TriggerId", [](CInst* i) { i->TriggerId(nullptr, 3, 0); }, "", "", "", "", ""},
        {"SetFloat", [](CInst* i) { i->SetFloat(1, 2, 0); }, "", "", "", "", ""},
        {"ModViewHook", [](CInst* i) { i->ModViewHook(1, 2, 3, 4); }, "", "", "", "", ""},
        {"RenderHook", [](CInst* i) { i->RenderHook(1, 2, 3, 4); }, "", "", "", "", ""},
        {"CaptureSample", [](CInst* i) { i->CaptureSample(3); }, "", "", "", "", ""},
        {"ShowMessage", [](CInst* i) { i->ShowMessage(1, 2, 3, 4, 5); }, "", "", "", "", ""},
        {"HideWindowControls", [](CInst* i) { i->HideWindowControls(); }, "", "", "", "", ""},
        {"InitValues", [](CInst* i) { i->InitValues(); }, "", "", "", "", ""},
    };
    for (const auto& row : rows) {
        const struct {
            const char* member;
            ProbedChainMember& m;
            std::string expected;
        } members[] = {{"MidiExtIn", c.midi, row.midi}, {"NoteToGF", c.notes, row.notes},
                       {"PolyToMono", c.mono, row.mono}, {"LeftOut", c.left, row.left},
                       {"RightOut", c.right, row.right}};
        for (const auto& member : members) {
            member.m.Clear();
            row.call(member.m.inst);
            std::string calls = member.m.Calls();
            if (!member.expected.empty() && member.expected.back() == '(')
                EXPECT_EQ(0u, calls.find(member.expected)) << row.name << " at " << member.member << ": " << calls;
            else
                EXPECT_EQ(member.expected, calls) << row.name << " at " << member.member;
        }
    }
    unit->Release();
}

// The value requests these members do not own answer the defaults.
TEST(ChainOperations, RequestsTheyDoNotOwnAnswerNeutrally)
{
    ChainMembers c;
    for (const ProbedChainMember* m : {&c.notes, &c.mono, &c.left, &c.right}) {
        const char* name = m->inst->GetClassName();
        EXPECT_EQ(0.0, m->inst->GetVoiceFreq(69)) << name;
        EXPECT_EQ(CString(""), m->inst->GetInputName(0)) << name;
        EXPECT_FALSE(m->inst->IsModule()) << name;
    }
    for (const ProbedChainMember* m : {&c.midi, &c.notes, &c.mono, &c.left, &c.right}) {
        const char* name = m->inst->GetClassName();
        EXPECT_EQ(0.0f, m->inst->GetFloat(3, 0)) << name;
        EXPECT_EQ(0, m->inst->GetInt(3, 0)) << name;
        EXPECT_EQ(m->inst, m->inst->GetSourceLeft(nullptr, 0)) << name;
        EXPECT_EQ(-1, m->inst->GetEbpOutLeft(0)) << name;
        EXPECT_TRUE(m->inst->IsDynCompiledRight(0)) << name;
    }
    EXPECT_EQ(-1, c.midi.inst->GetSpeedLeft(3, 0));
    EXPECT_EQ(-1, c.mono.inst->GetSpeedLeft(3, 0));
}

// The note-to-voice component's speed is per voice on every output, and it answers no
// request of the second code kind.
TEST(ChainOperations, NoteToVoiceIsPerVoiceOnEveryOutputAndAnswersNoSecondKind)
{
    ChainMembers c;
    for (int output : {0, 1, 2, 255})
        EXPECT_EQ(0, c.notes.inst->GetSpeedLeft(3, output)) << output;
    CDynCode* unit = new CDynCode(DynCodeIdCounter++);
    DWORD code = 0x11, data = 0x22;
    c.notes.inst->GetPointers2Left(unit, &code, &data, 0);
    EXPECT_EQ(0x11u, code);
    EXPECT_EQ(0x22u, data);
    EXPECT_EQ("", c.notes.Calls());
    unit->Release();
}

}  // namespace
