// The MIDI input and the note-to-voice component: message filtering, lane values, the
// voice table over units, announcement and the release of units nobody adopts.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include "engine/Pitch.h"
#include "engine/Synth.h"
#include "engine/codegen/DynCode.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr int kNoteOn = 0x90;
constexpr int kNoteOff = 0x80;

// Deletes a component as the editor deletes a selection.
void DeleteComponent(CInst* inst)
{
    inst->m_bSelected = 1;
    inst->m_pParent->GetSchematic()->DeleteSelected();
}

// The velocity chain after one rendered block, so that the mix-down adopts new units.
struct PlayingChain {
    SchematicBuilder b;
    VelocityChain c;
    float left[8] = {};
    float right[8] = {};
    PlayingChain()
    {
        c = BuildVelocityChain(b);
        Render();
    }
    void Render() { RenderReplacing(b.Synth(), 8, left, right); }
    void Note(int status, int note, int velocity) { b.Synth().MidiEvent(status, 0, note, velocity, 0); }
    CDynCode* Unit(int i) { return c.notes->m_units.GetAt(i); }
    float VelRow(CDynCode* unit, int lane)
    {
        DWORD code = 0, data = 0;
        c.notes->GetPointersLeft(unit, &code, &data, CInstNoteToGF::kVelOutput);
        return reinterpret_cast<float*>(data + CInstNoteToGF::kLaneRowOffset)[lane];
    }
    float FreqRow(CDynCode* unit, int lane)
    {
        DWORD code = 0, data = 0;
        c.notes->GetPointersLeft(unit, &code, &data, CInstNoteToGF::kFreqOutput);
        return data ? reinterpret_cast<float*>(data + CInstNoteToGF::kLaneRowOffset)[lane] : -1.0f;
    }
};

TEST(MidiExtIn, PassesNotesAndControllersAndDropsTheRest)
{
    SchematicBuilder b;
    auto* midi = b.Add<CInstMidiExtIn>(b.Root(), ToolboxRecord("MidiExtIn"));
    auto* probe = b.Add<CRecordingInst>(b.Root(), b.Record("Probe", {"midiInput"}, {}));
    b.Link(midi, 0, probe, 0);
    const struct {
        int status;
        bool passes;
    } rows[] = {
        {0x80, true}, {0x90, true}, {0xB0, true}, {0xC0, false}, {0xE0, false}, {0xA0, false}, {0xF0, false},
        {0x10090, true},  // the low 16 bits are compared
    };
    for (const auto& row : rows) {
        probe->Clear();
        midi->SendMidi(row.status, 0, 60, 100);
        EXPECT_EQ(row.passes ? 1u : 0u, probe->m_calls.size()) << std::hex << row.status;
    }
    probe->Clear();
    midi->SendMidi(0x90, 0, 61, 99);
    EXPECT_EQ("MidiEvent(144,0,61,99,-1,-1,-1,-1) @0", probe->Last());
}

TEST(MidiExtIn, AnswersItsKindCode)
{
    SchematicBuilder b;
    auto* midi = b.Add<CInstMidiExtIn>(b.Root(), ToolboxRecord("MidiExtIn"));
    EXPECT_EQ(10, midi->GetKindCode());
}

// The two MIDI word notifications reach every consumer at the output, in link order,
// with the word unchanged and no input index.
TEST(MidiExtIn, SendsTheMidiWordsOnItsOutput)
{
    SchematicBuilder b;
    auto* midi = b.Add<CInstMidiExtIn>(b.Root(), ToolboxRecord("MidiExtIn"));
    CSymbol* consumer = b.Record("Probe", {"midiInput"}, {});
    auto* first = b.Add<CRecordingInst>(b.Root(), consumer);
    auto* second = b.Add<CRecordingInst>(b.Root(), consumer);
    b.Link(midi, 0, first, 0);
    b.Link(midi, 0, second, 0);
    const struct {
        const char* name;
        void (*send)(CInst*, DWORD);
        const char* expected;
    } rows[] = {
        {"MidiRight", [](CInst* i, DWORD w) { i->MidiRight(w); }, "MidiRight(4660)"},
        {"Midi2Right", [](CInst* i, DWORD w) { i->Midi2Right(w); }, "Midi2Right(4660)"},
    };
    for (const auto& row : rows) {
        first->Clear();
        second->Clear();
        row.send(midi, 0x1234);
        EXPECT_EQ(std::vector<std::string>{row.expected}, first->m_calls) << row.name;
        EXPECT_EQ(std::vector<std::string>{row.expected}, second->m_calls) << row.name;
    }
}

TEST(MidiExtIn, AnswersTheFrequencyOfAVoicesNote)
{
    SchematicBuilder b;
    auto* midi = b.Add<CInstMidiExtIn>(b.Root(), ToolboxRecord("MidiExtIn"));
    EXPECT_EQ(440.0, midi->GetVoiceFreq(69));
    EXPECT_EQ(NoteFrequencyTable[0], midi->GetVoiceFreq(0));
    EXPECT_EQ(NoteFrequencyTable[127], midi->GetVoiceFreq(127));
    for (int outside : {-1, 128, INT_MIN, INT_MAX})
        EXPECT_EQ(0.0, midi->GetVoiceFreq(outside)) << outside;
}

TEST(MidiExtIn, SelectingItDoesNothing)
{
    SchematicBuilder b;
    auto* midi = b.Add<CInstMidiExtIn>(b.Root(), ToolboxRecord("MidiExtIn"));
    EXPECT_FALSE(midi->ToggleSelected());
    EXPECT_EQ(0, midi->m_bSelected);
    midi->m_bSelected = 1;
    midi->ToggleSelected();
    EXPECT_EQ(1, midi->m_bSelected);
}

TEST(MidiExtIn, DestructionClearsTheSynthsTarget)
{
    SchematicBuilder b;
    auto* midi = b.Add<CInstMidiExtIn>(b.Root(), ToolboxRecord("MidiExtIn"));
    b.Synth().m_pMidiTarget = midi;
    DeleteComponent(midi);
    EXPECT_EQ(nullptr, b.Synth().m_pMidiTarget);
    // A later message finds no target and is dropped.
    MessageRecorder rec;
    b.Synth().MidiEvent(kNoteOn, 0, 60, 100, 0);
    EXPECT_TRUE(rec.Texts().empty());
}

// The unit leaves the component's list and nothing else: it stays alive, in the synth's
// voice list, to be released there.
TEST(NoteToGF, RemoveDynCodeTakesTheUnitOffItsList)
{
    PlayingChain p;
    for (int note = 60; note < 65; ++note)
        p.Note(kNoteOn, note, 100);
    ASSERT_EQ(2, p.c.notes->m_units.GetSize());
    CDynCode* first = p.Unit(0);
    CDynCode* second = p.Unit(1);
    p.c.notes->RemoveDynCode(first);
    ASSERT_EQ(1, p.c.notes->m_units.GetSize());
    EXPECT_EQ(second, p.Unit(0));
    EXPECT_EQ(2, p.b.Synth().m_voiceUnits.GetSize());
    EXPECT_EQ(60, first->m_notes[0]);
    // A note-off no longer reaches the lanes of the unit taken off.
    p.Note(kNoteOff, 60, 0);
    EXPECT_EQ(1, first->m_gates[0]);
    // A unit it does not hold changes nothing.
    CDynCode* stranger = new CDynCode(DynCodeIdCounter++);
    p.c.notes->RemoveDynCode(stranger);
    EXPECT_EQ(1, p.c.notes->m_units.GetSize());
    stranger->Release();
}

TEST(NoteToGF, LaneValuesOfNoteAndVelocity)
{
    EXPECT_FLOAT_EQ(0.019954648f, LaneFrequency(69));
    EXPECT_EQ(float(440.0 * double(4.5351473e-5f)), LaneFrequency(69));
    EXPECT_EQ(1.0f, LaneVelocity(127));
    EXPECT_NEAR(0.503937, LaneVelocity(64), 1e-6);
    EXPECT_EQ(0.0f, LaneFrequency(128));
    EXPECT_EQ(0.0f, LaneFrequency(-1));

    // A second mix-down on "Freq" has the frequency row built when a unit is announced.
    PlayingChain p;
    auto* freqMix = p.b.Add<CInstPolyToMono>(p.b.Root(), ToolboxRecord("PolyToMono"));
    p.b.Link(p.c.notes, CInstNoteToGF::kFreqOutput, freqMix, 0);
    DWORD code = 0, data = 0;
    freqMix->GetPointersLeft(p.b.Synth().m_pOutputUnit, &code, &data, 0);
    p.Note(kNoteOn, 69, 127);
    ASSERT_EQ(1, p.c.notes->m_units.GetSize());
    CDynCode* unit = p.Unit(0);
    EXPECT_EQ(1.0f, p.VelRow(unit, 0));
    EXPECT_EQ(LaneFrequency(69), p.FreqRow(unit, 0));
    p.Note(kNoteOn, 70, 64);
    EXPECT_NEAR(0.503937, p.VelRow(unit, 1), 1e-6);
}

TEST(NoteToGF, FiveNotesMakeTwoUnitsAndTheSecondHasItsOwnBlocks)
{
    PlayingChain p;
    for (int note = 60; note < 65; ++note)
        p.Note(kNoteOn, note, 100);
    ASSERT_EQ(2, p.c.notes->m_units.GetSize());
    CDynCode* first = p.Unit(0);
    CDynCode* second = p.Unit(1);
    for (int lane = 0; lane < 4; ++lane) {
        EXPECT_EQ(60 + lane, first->m_notes[lane]);
        EXPECT_EQ(1, first->m_active[lane]);
    }
    EXPECT_EQ(64, second->m_notes[0]);
    EXPECT_EQ(1, second->m_active[0]);
    EXPECT_EQ(0, second->m_active[1]);
    // Both units are adopted and listed with the synth; each has its own velocity block.
    EXPECT_EQ(2, p.b.Synth().m_voiceUnits.GetSize());
    EXPECT_EQ(2, p.c.mono->Count());
    EXPECT_EQ(0, second->m_bNotAdopted);
    DWORD code1 = 0, data1 = 0, code2 = 0, data2 = 0;
    p.c.notes->GetPointersLeft(first, &code1, &data1, CInstNoteToGF::kVelOutput);
    p.c.notes->GetPointersLeft(second, &code2, &data2, CInstNoteToGF::kVelOutput);
    EXPECT_EQ(code1, code2);
    EXPECT_NE(data1, data2);
    EXPECT_GE(data2, DWORD(UINT_PTR(second->m_pData)));
    EXPECT_LT(data2, DWORD(UINT_PTR(second->m_pData + kUnitDataBytes)));
}

TEST(NoteToGF, ARepeatedNoteRestartsItsLaneAndKeepsItsVelocity)
{
    PlayingChain p;
    p.Note(kNoteOn, 60, 127);
    p.Note(kNoteOn, 62, 100);
    p.Note(kNoteOff, 60, 0);
    CDynCode* unit = p.Unit(0);
    EXPECT_EQ(0, unit->m_gates[0]);
    // Still in its release, the lane holds the note and takes it again.
    p.Note(kNoteOn, 60, 10);
    EXPECT_EQ(1, p.c.notes->m_units.GetSize());
    EXPECT_EQ(1, unit->m_gates[0]);
    EXPECT_EQ(60, unit->m_notes[0]);
    EXPECT_EQ(0xFFFF, unit->m_notes[2]);
    EXPECT_EQ(1.0f, p.VelRow(unit, 0));
}

TEST(NoteToGF, VelocityZeroAndNoteOffCloseTheGateAndControllersAreIgnored)
{
    PlayingChain p;
    p.Note(kNoteOn, 60, 100);
    p.Note(kNoteOn, 61, 100);
    CDynCode* unit = p.Unit(0);
    p.Note(kNoteOn, 60, 0);
    EXPECT_EQ(0, unit->m_gates[0]);
    p.Note(kNoteOff, 61, 64);
    EXPECT_EQ(0, unit->m_gates[1]);
    p.Note(0xB0, 7, 100);
    EXPECT_EQ(1, p.c.notes->m_units.GetSize());
    EXPECT_EQ(0xFFFF, unit->m_notes[2]);
    // A note-off that no lane holds does nothing.
    p.Note(kNoteOff, 99, 0);
    EXPECT_EQ(1, unit->m_active[0]);
}

TEST(NoteToGF, AnOlderUnitsFreeLaneTakesANoteAYoungerUnitHolds)
{
    PlayingChain p;
    for (int note = 60; note < 64; ++note)
        p.Note(kNoteOn, note, 100);
    p.Note(kNoteOn, 70, 100);  // second unit, lane 0
    CDynCode* older = p.Unit(0);
    CDynCode* younger = p.Unit(1);
    // An envelope's stage row keeps the younger unit's lane in its release; the older
    // unit has none, so its lane ends as soon as its gate closes.
    alignas(16) float stages[4] = {1.5f, 1.5f, 1.5f, 1.5f};
    auto* stage = new CStageRecord;
    stage->m_pStageRow = stages;
    younger->AddStage(stage);
    p.Note(kNoteOff, 70, 0);   // in release in the younger unit
    p.Note(kNoteOff, 61, 0);
    p.Render();
    ASSERT_EQ(0, older->m_active[1]);
    p.Note(kNoteOn, 70, 100);
    EXPECT_EQ(70, older->m_notes[1]);
    EXPECT_EQ(70, younger->m_notes[0]);
    p.Note(kNoteOff, 70, 0);
    EXPECT_EQ(0, older->m_gates[1]);
    EXPECT_EQ(0, younger->m_gates[0]);
}

TEST(NoteToGF, UnitsNobodyAdoptsAreReleasedAtOnce)
{
    // A mix-down whose block is not built yet adopts nothing. (The synth builds the
    // outputs' code before it hands on the first MIDI event, so the notes go straight to
    // the component here.)
    SchematicBuilder b;
    VelocityChain c = BuildVelocityChain(b);
    MessageRecorder rec;
    const DWORD before = DynCodeIdCounter;
    c.notes->NoteOn(60, 100);
    c.notes->NoteOn(61, 100);
    EXPECT_EQ(0, c.notes->m_units.GetSize());
    EXPECT_EQ(0, b.Synth().m_voiceUnits.GetSize());
    EXPECT_EQ(before + 2, DWORD(DynCodeIdCounter));
    EXPECT_TRUE(rec.Texts().empty());

    // Without any link to a mix-down it stays so after rendering.
    SchematicBuilder lone;
    auto* notes = lone.Add<CInstNoteToGF>(lone.Root(), TableRecord(CInstNoteToGF::kTypeId));
    notes->NoteOn(60, 100);
    EXPECT_EQ(0, notes->m_units.GetSize());
}

TEST(NoteToGF, AnAdopterThatReleasesTheUnitOnTheWayLeavesNothingBehind)
{
    // A second mix-down hears the announcement on "Freq" through the second link of its
    // input, but answers from the first, whose producer has no code: it shows its message
    // and releases the unit during the announcement. The note stays silent and nothing
    // keeps the freed unit.
    PlayingChain p;
    auto* failing = p.b.Add<CInstPolyToMono>(p.b.Root(), ToolboxRecord("PolyToMono"));
    auto* noCode = p.b.Add<CRecordingInst>(p.b.Root(), p.b.Record("Probe", {}, {"polyBipolarOutput"}));
    p.b.Link(noCode, 0, failing, 0);
    p.b.Link(p.c.notes, CInstNoteToGF::kFreqOutput, failing, 0);
    DWORD code = 0, data = 0;
    failing->GetPointersLeft(p.b.Synth().m_pOutputUnit, &code, &data, 0);
    MessageRecorder rec;
    p.Note(kNoteOn, 60, 100);
    EXPECT_TRUE(rec.Saw("CInstPolyToMono::BuildCodeRight> ppFunc==NULL"));
    EXPECT_EQ(0, p.c.notes->m_units.GetSize());
    EXPECT_EQ(0, p.b.Synth().m_voiceUnits.GetSize());
    EXPECT_EQ(0, p.c.mono->Count());
    p.Render();
    EXPECT_EQ(0.0f, p.left[7]);
}

TEST(NoteToGF, FreqAndVelBlocksAreBuiltOncePerUnit)
{
    SchematicBuilder b;
    auto* notes = b.Add<CInstNoteToGF>(b.Root(), TableRecord(CInstNoteToGF::kTypeId));
    CDynCode* unit = new CDynCode(DynCodeIdCounter++);
    DWORD fc = 0, fd = 0, vc = 0, vd = 0;
    notes->GetPointersLeft(unit, &fc, &fd, CInstNoteToGF::kFreqOutput);
    const int filled = unit->codeSize;
    notes->GetPointersLeft(unit, &vc, &vd, CInstNoteToGF::kVelOutput);
    EXPECT_NE(fd, vd);
    EXPECT_EQ(fc, vc);
    EXPECT_EQ(filled + CInstNoteToGF::kBlockBytes, unit->codeSize);
    DWORD c2 = 0, d2 = 0;
    notes->GetPointersLeft(unit, &c2, &d2, CInstNoteToGF::kFreqOutput);
    EXPECT_EQ(fd, d2);
    EXPECT_EQ(filled + CInstNoteToGF::kBlockBytes, unit->codeSize);
    EXPECT_EQ(1, unit->m_freqInputs.GetSize());
    EXPECT_EQ(1, unit->m_velInputs.GetSize());
    // The block: stamp -1, lane row 0.0, and the row takes the unit's lane values.
    EXPECT_EQ(0xFFFFFFFFu, *reinterpret_cast<DWORD*>(fd));
    unit->SetLaneVel(2, 0.5f);
    EXPECT_EQ(0.5f, reinterpret_cast<float*>(vd + 16)[2]);
    EXPECT_EQ(0.0f, reinterpret_cast<float*>(fd + 16)[2]);
    // The routine stores a new stamp and returns the row unchanged.
    CCodeClosure closure{vc, vd};
    float row[4];
    CallClosure(&closure, 7, row);
    EXPECT_EQ(0.5f, row[2]);
    EXPECT_EQ(7u, *reinterpret_cast<DWORD*>(vd));
    // Other outputs write nothing; the speed is per voice.
    DWORD untouched = 0x1234;
    notes->GetPointersLeft(unit, &untouched, &untouched, 2);
    EXPECT_EQ(0x1234u, untouched);
    EXPECT_EQ(0, notes->GetSpeedLeft(0, 0));
    EXPECT_EQ(0, notes->GetSpeedLeft(0, 1));
    EXPECT_FLOAT_EQ(0.045351475f, notes->GetValueLeft(unit, 0, 0));
    unit->Release();
}

TEST(NoteToGF, AnnouncesAForeignUnitOnceDownBothOutputs)
{
    SchematicBuilder b;
    auto* notes = b.Add<CInstNoteToGF>(b.Root(), TableRecord(CInstNoteToGF::kTypeId));
    auto* probe = b.Add<CRecordingInst>(b.Root(), b.Record("Probe", {"polyBipolarInput", "polyBipolarInput"}, {}));
    b.Link(notes, 0, probe, 0);
    b.Link(notes, 1, probe, 1);
    CDynCode* unit = new CDynCode(DynCodeIdCounter++);
    notes->BuildCodeRight(unit, 0);
    notes->BuildCodeRight(unit, 0);
    ASSERT_EQ(2u, probe->m_calls.size());
    EXPECT_NE(std::string::npos, probe->m_calls[0].find("@0"));
    EXPECT_NE(std::string::npos, probe->m_calls[1].find("@1"));
    EXPECT_EQ(0, notes->m_units.GetSize());
    unit->Release();
}

TEST(NoteToGF, ReleaseResourcesReleasesItsUnitsAndDestructionLeavesThem)
{
    PlayingChain p;
    for (int note = 60; note < 66; ++note)
        p.Note(kNoteOn, note, 100);
    ASSERT_EQ(2, p.c.notes->m_units.GetSize());
    p.c.notes->ReleaseResources();
    EXPECT_EQ(0, p.c.notes->m_units.GetSize());
    EXPECT_EQ(0, p.b.Synth().m_voiceUnits.GetSize());
    EXPECT_EQ(0, p.c.mono->Count());
    EXPECT_EQ(kNoUnit, p.c.notes->m_records[0].m_unitId);

    // A note-to-voice component deleted while its unit sounds: the unit no longer names it.
    p.Note(kNoteOn, 60, 100);
    CDynCode* unit = p.Unit(0);
    CObject* gone = p.c.notes;
    DeleteComponent(p.c.notes);
    for (int i = 0; i < unit->m_modules.GetSize(); ++i)
        EXPECT_NE(gone, unit->m_modules.GetAt(i));
    // The synth still releases the unit when its lane ends.
    p.Render();
    EXPECT_EQ(1, p.b.Synth().m_voiceUnits.GetSize());
    p.b.Synth().m_voiceUnits.GetAt(0)->NoteOff(0);
    p.Render();
    EXPECT_EQ(0, p.b.Synth().m_voiceUnits.GetSize());
}

}  // namespace
