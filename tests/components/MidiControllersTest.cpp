// The controller reader, the controller learner and the pitch-bend reader, fed by the
// synth's MIDI input and heard by recording probes at their outputs.
#include <gtest/gtest.h>

#include <string>
#include "components/InstMidiCC.h"
#include "components/InstMidiCCLearn.h"
#include "components/InstPBend.h"
#include "engine/InstInput.h"
#include "engine/PassStamp.h"
#include "tests/support/StreamFixtures.h"

namespace {

// The synth's MIDI input, and probes that record the events reaching them.
struct ControllerRig {
    SchematicBuilder b;
    CInstMidiExtIn* midi;
    ControllerRig()
    {
        midi = b.Add<CInstMidiExtIn>(b.Root(), ToolboxRecord("MidiExtIn"));
        b.Synth().m_pMidiTarget = midi;
    }
    CRecordingInst* Probe(CInst* from, int out)
    {
        auto* probe = b.Add<CRecordingInst>(b.Root(), b.Record("Probe", {"intInput"}, {}));
        b.Link(from, out, probe, 0);
        return probe;
    }
    void Send(int status, int data1, int data2) { b.Synth().MidiEvent(status, 0, data1, data2, 0); }
};

// Events that reached the probe, and the value it pulls through its input.
int Fired(const CRecordingInst* probe) { return int(probe->m_calls.size()); }
int Pulled(CRecordingInst* probe) { return probe->GetInput(0)->GetInt(TakePassStamp()); }

TEST(MidiCC, FollowsTheControllerItsNumberInputNames)
{
    const struct {
        int status, channel, number, value;
        int fired, heard;
    } rows[] = {
        {0xB0, 0, 7, 100, 1, 100},
        {0xB0, 3, 7, 90, 2, 90},       // the channel is not looked at
        {0xB0, 0, 10, 50, 2, 90},      // another controller
        {0xB0, 0, 7, 90, 3, 90},       // the same value fires again
        {0xB7, 0, 7, 20, 3, 90},       // a status with channel bits is another kind
        {0x90, 0, 7, 20, 3, 90},       // note-on
        {0x80, 0, 7, 20, 3, 90},       // note-off
        {0xB0, 0, 7 + 0x10000, 5, 4, 5},  // numbers compare in their low 16 bits
    };
    ControllerRig rig;
    auto* number = rig.b.Add<CRecordingInst>(rig.b.Root(), rig.b.Record("Number", {}, {"intOutput"}));
    number->m_intAnswer = 7;
    auto* cc = rig.b.Add<CInstMidiCC>(rig.b.Root(), TableRecord(CInstMidiCC::kTypeId));
    rig.b.Link(rig.midi, 0, cc, 0);
    rig.b.Link(number, 0, cc, 1);
    CRecordingInst* probe = rig.Probe(cc, 0);
    for (const auto& row : rows) {
        // Sent to the component itself, as the MIDI input passes on only three kinds.
        cc->MidiEvent(row.status, row.channel, row.number, row.value, -1, -1, -1, -1, 0);
        EXPECT_EQ(row.fired, Fired(probe)) << row.status << " " << row.number;
        EXPECT_EQ(row.heard, Pulled(probe)) << row.status << " " << row.number;
    }
    // Through the synth's MIDI input.
    rig.Send(0xB0, 7, 33);
    EXPECT_EQ(5, Fired(probe));
    EXPECT_EQ(33, Pulled(probe));
    rig.Send(0x90, 7, 60);
    EXPECT_EQ(5, Fired(probe));
    EXPECT_EQ(0, cc->GetInt(0, 1));
    EXPECT_EQ(0u, probe->Last().find("TriggerId(" + CRecordingInst::Arg(static_cast<const void*>(cc))));
}

TEST(MidiCC, AnUnlinkedNumberFollowsControllerZero)
{
    ControllerRig rig;
    auto* cc = rig.b.Add<CInstMidiCC>(rig.b.Root(), TableRecord(CInstMidiCC::kTypeId));
    rig.b.Link(rig.midi, 0, cc, 0);
    CRecordingInst* probe = rig.Probe(cc, 0);
    rig.Send(0xB0, 1, 64);
    EXPECT_EQ(0, Fired(probe));
    rig.Send(0xB0, 0, 64);
    EXPECT_EQ(1, Fired(probe));
    EXPECT_EQ(64, Pulled(probe));
}

TEST(MidiCCLearn, LearnsTheNextControllerAndReportsAnotherOne)
{
    // status, number; then the events seen so far on output 0 and 1, the flags and the
    // answer of output 0.
    const struct {
        const char* what;
        int status, number;
        int learnedFired, otherFired;
        int armed, learned, answer;
    } rows[] = {
        {"before Learn", 0xB0, 20, 0, 0, 0, 0, 0},
        {"Learn", 0, 0, 0, 0, 1, 0, 0},
        {"note-on while armed", 0x90, 30, 0, 0, 1, 0, 0},
        {"controller 21 learned", 0xB0, 21, 1, 0, 0, 1, 21},
        {"21 again", 0xB0, 21, 1, 0, 0, 1, 21},
        {"22 moves", 0xB0, 22, 1, 1, 0, 0, 21},
        {"23 moves", 0xB0, 23, 1, 1, 0, 0, 21},
        {"Learn again", 0, 0, 1, 1, 1, 0, 21},
        {"24 learned", 0xB0, 24, 2, 1, 0, 1, 24},
        {"Learn while learned", 0, 0, 2, 1, 1, 1, 24},
        {"24 again: nothing", 0xB0, 24, 2, 1, 1, 1, 24},
        {"25: reported, armed stays", 0xB0, 25, 2, 2, 1, 0, 24},
        {"26 learned", 0xB0, 26, 3, 2, 0, 1, 26},
    };
    ControllerRig rig;
    auto* learn = rig.b.Add<CInstMidiCCLearn>(rig.b.Root(), TableRecord(CInstMidiCCLearn::kTypeId));
    rig.b.Link(rig.midi, 0, learn, 0);
    CRecordingInst* learned = rig.Probe(learn, 0);
    auto* other = rig.b.Add<CRecordingInst>(rig.b.Root(), rig.b.Record("Other", {"triggerInput"}, {}));
    rig.b.Link(learn, 1, other, 0);
    for (const auto& row : rows) {
        if (row.status == 0)
            learn->TriggerId(nullptr, TakePassStamp(), 1);
        else
            rig.Send(row.status, row.number, 99);
        EXPECT_EQ(row.learnedFired, Fired(learned)) << row.what;
        EXPECT_EQ(row.otherFired, Fired(other)) << row.what;
        EXPECT_EQ(row.armed, learn->m_bArmed) << row.what;
        EXPECT_EQ(row.learned, learn->m_bLearned) << row.what;
        EXPECT_EQ(row.answer, Pulled(learned)) << row.what;
    }
    // An event on the MIDI input's index does not arm it; output 1 answers 0.
    learn->m_bArmed = 0;
    learn->TriggerId(nullptr, TakePassStamp(), 0);
    EXPECT_EQ(0, learn->m_bArmed);
    EXPECT_EQ(0, learn->GetInt(0, 1));
}

TEST(PBend, KeepsTheBendsHighBitsAndIgnoresOtherMessages)
{
    const struct {
        int status, data1, data2;
        int fired, value;
    } rows[] = {
        {0xE0, 5, 64, 1, 64},
        {0xE0, 0, 127, 2, 127},
        {0xE1, 0, 1, 2, 127},     // a status with its channel bits is another kind
        {0xB0, 0, 10, 2, 127},
        {0x90, 60, 100, 2, 127},
        {0xE0, 0, 0x18000, 3, -32768},  // low 16 bits, sign-extended
    };
    ControllerRig rig;
    auto* bend = rig.b.Add<CInstPBend>(rig.b.Root(), TableRecord(CInstPBend::kTypeId));
    rig.b.Link(rig.midi, 0, bend, 0);
    CRecordingInst* probe = rig.Probe(bend, 0);
    // The synth's MIDI input passes no pitch bend on.
    rig.Send(0xE0, 0, 64);
    EXPECT_EQ(0, Fired(probe));
    EXPECT_EQ(0, Pulled(probe));
    for (const auto& row : rows) {
        bend->MidiEvent(row.status, 5, row.data1, row.data2, -1, -1, -1, -1, 0);
        EXPECT_EQ(row.fired, Fired(probe)) << row.status;
        EXPECT_EQ(row.value, Pulled(probe)) << row.status;
        EXPECT_EQ(row.value, bend->GetInt(0, 3)) << row.status;
    }
}

}  // namespace
