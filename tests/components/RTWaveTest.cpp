// The real-time wave capture: taking units, the capture steps the synth's per-sample list
// drives, release, a new number of points, destruction while registered, and a capture of
// a real render through the plug-in's entry point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>
#include "components/InstGen.h"
#include "components/InstGraphNorm.h"
#include "components/InstRTWave.h"
#include "engine/Schematic.h"
#include "engine/codegen/DynCode.h"
#include "engine/codegen/EngineMutex.h"
#include "engine/wiring/PluginEntry.h"
#include "engine/wiring/VstSynth.h"
#include "platform/vst/AEffect.h"
#include "tests/components/GraphSource.h"
#include "tests/components/StreamProbe.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"

namespace {

// A probe stream -> the capture, an integer source at input 1, a consumer at output 0, in a
// synth whose per-sample list the test steps as the render loop does.
struct CaptureRig {
    // Declared first and therefore destroyed last: the destructor's body releases the units while
    // the components they may have to notify still exist.
    SchematicBuilder b;
    CStreamProbe* probe;
    CRecordingInst* points;
    CInstRTWave* wave;
    CRecordingInst* consumer;
    std::vector<CDynCode*> units;
    // Grows by one with each tick, so the value of a captured point tells the tick in which it was
    // taken.
    float next = 0.0f;
    // Advances once per tick from 1000. Calls with the same stamp belong to the same tick, which
    // is what lets a stream answer from its cached result.
    UINT stamp = 1000;

    CaptureRig()
    {
        probe = b.Add<CStreamProbe>(b.Root(), b.Record("Probe", {}, {"polyBipolarOutput"}));
        points = b.Add<CRecordingInst>(b.Root(), b.Record("Int", {}, {"intOutput"}));
        wave = b.Add<CInstRTWave>(b.Root(), ToolboxRecord("RTWave"));
        consumer = b.Add<CRecordingInst>(b.Root(), b.Record("Consumer", {"graphInput"}, {}));
        b.Link(probe, 0, wave, 0);
        b.Link(points, 0, wave, 1);
        b.Link(wave, 0, consumer, 0);
    }
    // Releases the units a test has left over. Those given to Release are no longer in the vector,
    // so none is released twice.
    ~CaptureRig()
    {
        for (CDynCode* unit : units)
            unit->Release();
    }
    // Makes a unit with an id of its own and keeps it for the destructor. The capture tells units
    // apart by id, so each call yields one it has not seen.
    CDynCode* Unit()
    {
        units.push_back(new CDynCode(DynCodeIdCounter++));
        return units.back();
    }
    // Takes the unit out of the vector before letting it go, since the destructor releases
    // whatever is still in there.
    void Release(CDynCode* unit)
    {
        for (size_t i = 0; i < units.size(); ++i)
            if (units[i] == unit)
                units.erase(units.begin() + long(i));
        unit->Release();
    }
    // One sample tick: the probe's lane 0 takes the next value of a ramp, and every member
    // listed when the tick's calls begin is called once, under the engine lock.
    void Tick()
    {
        probe->SetAll(next);
        next += 1.0f;
        CSingleLock lock(&EngineMutex, true);
        CInstArray calls;
        // A capture leaves the list from within its own call when it completes. Walking a copy
        // keeps the indices steady and still calls the members behind it in this tick.
        calls.Copy(b.Synth().m_perSampleList);
        for (int k = 0; k < calls.GetSize(); ++k)
            calls.GetAt(k)->CaptureSample(stamp);
        // Moves on only after the last call, so a capture listed twice gets the same stamp, and
        // the same sample, both times.
        ++stamp;
    }
    void Ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            Tick();
    }
    // Counts entries rather than answering yes or no, because one capture can stand in the list
    // several times and then takes as many steps per tick.
    int Listed() { return CountOf(b.Synth().m_perSampleList, wave); }
    int Events() const { return EventsAt(consumer); }
    std::vector<float> Points() { return PointsOf(GraphOf(wave)); }
};

} // namespace

TEST(RTWave, AFirstUnitFillsTheGraphOverTheNext256TicksAndFiresOnce)
{
    CaptureRig r;
    EXPECT_EQ(256u, GraphOf(r.wave)->count);
    CDynCode* unit = r.Unit();
    r.wave->BuildCodeRight(unit, 0);
    EXPECT_EQ(1, r.Listed());
    EXPECT_EQ(unit->m_id, r.wave->m_lastUnitId);
    // One tick short of the 256 points: the graph is not full, so no event has fired and the entry
    // is still there.
    r.Ticks(255);
    EXPECT_EQ(0, r.Events());
    EXPECT_EQ(1, r.Listed());
    r.Tick();
    EXPECT_EQ(1, r.Events());
    EXPECT_EQ(0, r.Listed());
    EXPECT_EQ(Ramp(256, 0.0f), r.Points());
    // The first tick has stamp 1000, so the 256th has 1000 + 255 = 1255.
    EXPECT_EQ(1255u, r.probe->LastStamp()) << "each step runs the stream with the tick's stamp";
    // Completion puts the index back to 0 and lets go of the stream's code, which leaves the
    // capture ready for another unit.
    EXPECT_EQ(0, r.wave->m_writeIndex);
    EXPECT_EQ(0u, r.wave->m_capture.code);

    // The same unit, still playing, is not captured again.
    r.wave->BuildCodeRight(unit, 0);
    // More ticks than a whole capture takes, so a second capture of the same unit would have shown
    // up as a second event.
    r.Ticks(300);
    EXPECT_EQ(0, r.Listed());
    EXPECT_EQ(1, r.Events());
    EXPECT_EQ(Ramp(256, 0.0f), r.Points());
}

TEST(RTWave, AUnitTakenDuringACaptureRedirectsItWithTwoPointsPerTick)
{
    CaptureRig r;
    r.wave->BuildCodeRight(r.Unit(), 0);
    r.Ticks(100);
    r.wave->BuildCodeRight(r.Unit(), 0);
    // The new unit adds an entry of its own and the old one stays, so from here on each tick takes
    // two steps.
    EXPECT_EQ(2, r.Listed());
    r.Ticks(77);
    EXPECT_EQ(0, r.Events());
    // 100 points from the first unit plus 77 ticks of two steps make 254. The next tick writes
    // points 254 and 255 and completes the capture.
    EXPECT_EQ(254, r.wave->m_writeIndex);
    r.Tick();
    EXPECT_EQ(1, r.Events());
    EXPECT_EQ(0, r.Listed());
    const std::vector<float> points = r.Points();
    EXPECT_EQ(99.0f, points[99]);
    EXPECT_EQ(100.0f, points[100]) << "both steps of a tick read the tick's cached result";
    EXPECT_EQ(100.0f, points[101]);
    // From point 100 on, points 100 + 2k and 101 + 2k hold the ramp value 100 + k. Point 255 has k
    // = 77, so it holds 177.
    EXPECT_EQ(177.0f, points[255]);
}

TEST(RTWave, ReleasingTheUnitStopsTheCaptureAndTheNextUnitGoesOnFromThere)
{
    CaptureRig r;
    CDynCode* first = r.Unit();
    r.wave->BuildCodeRight(first, 0);
    r.Ticks(50);
    r.Release(first);
    // The unit's release clears the capture's code at once, since that code must not run after its
    // unit is gone.
    EXPECT_EQ(0u, r.wave->m_capture.code);
    EXPECT_EQ(1, r.Listed()) << "the entry stays";
    // The entry is still called in these 20 ticks but has no code to run. The index stays at 50
    // while the ramp moves on to 70.
    r.Ticks(20);
    EXPECT_EQ(50, r.wave->m_writeIndex);
    EXPECT_EQ(0, r.Events());

    r.wave->BuildCodeRight(r.Unit(), 0);
    EXPECT_EQ(2, r.Listed());
    // 206 points are left, and two entries fill them in 103 ticks. Point 50 then holds 70, the
    // ramp value after the 20 idle ticks.
    r.Ticks(103);
    EXPECT_EQ(1, r.Events());
    const std::vector<float> points = r.Points();
    EXPECT_EQ(49.0f, points[49]);
    EXPECT_EQ(70.0f, points[50]);
}

TEST(RTWave, AStreamWithoutCodeIsNoCapture)
{
    CaptureRig r;
    r.probe->m_bHandsOutCode = false;
    r.wave->BuildCodeRight(r.Unit(), 0);
    // The entry is made although the stream hands out no code. The steps then do nothing, as the
    // zero calls and the index at 0 show.
    EXPECT_EQ(1, r.Listed());
    r.Ticks(300);
    EXPECT_EQ(0u, r.probe->Calls());
    EXPECT_EQ(0, r.wave->m_writeIndex);
    EXPECT_EQ(0, r.Events());
}

TEST(RTWave, ANewNumberOfPointsByEventOrAfterLoad)
{
    // An event limits the number to 10000, while a load takes 20000 as it stands. Zero and
    // negative numbers give 256 either way, and 1 is the smallest number accepted here.
    const struct {
        bool afterLoad;
        int value;
        int points;
    } rows[] = {
        {false, 20000, 10000}, {true, 20000, 20000}, {false, 0, 256}, {true, 0, 256}, {false, -3, 256},
        {true, -3, 256},       {false, 100, 100},    {true, 1, 1},    {false, 10000, 10000},
    };
    for (const auto& row : rows) {
        CaptureRig r;
        GraphRef before = GraphOf(r.wave);
        r.points->m_intAnswer = row.value;
        if (row.afterLoad)
            r.wave->InitValues();
        else
            r.wave->TriggerId(nullptr, 1, 1);
        EXPECT_EQ(row.points, r.wave->m_points) << row.value << " " << row.afterLoad;
        EXPECT_EQ(UINT(row.points), GraphOf(r.wave)->count) << row.value;
        // The graph is replaced only when the number changes: at 256, the number it starts with,
        // the same object stays in place.
        EXPECT_EQ(row.points == 256, before.get() == GraphOf(r.wave).get()) << row.value;
    }
    CaptureRig r;
    r.points->m_intAnswer = 100;
    r.wave->TriggerId(nullptr, 1, 0);
    EXPECT_EQ(256, r.wave->m_points) << "events at input 0 are ignored";
}

TEST(RTWave, ANewNumberOfPointsDuringACaptureNeverWritesPastTheGraph)
{
    // Shorter than what is written so far: the capture starts again at point 0.
    CaptureRig r;
    r.wave->BuildCodeRight(r.Unit(), 0);
    r.Ticks(200);
    r.points->m_intAnswer = 50;
    // 200 points are written and only 50 fit now, so the old index would lie past the end of the
    // new graph.
    r.wave->TriggerId(nullptr, 1, 1);
    EXPECT_EQ(0, r.wave->m_writeIndex);
    r.Ticks(50);
    EXPECT_EQ(1, r.Events());
    // The ramp stood at 200 when the capture began again, so the 50 points hold 200 to 249.
    EXPECT_EQ(Ramp(50, 200.0f), r.Points());

    // Longer: it goes on into the new graph.
    CaptureRig s;
    s.wave->BuildCodeRight(s.Unit(), 0);
    s.Ticks(100);
    s.points->m_intAnswer = 300;
    s.wave->TriggerId(nullptr, 1, 1);
    // 100 points before the change and 199 after it make 299, one short of the new 300.
    s.Ticks(199);
    EXPECT_EQ(0, s.Events());
    s.Tick();
    EXPECT_EQ(1, s.Events());
    const std::vector<float> points = s.Points();
    ASSERT_EQ(300u, points.size());
    // Point 99 was written to the old graph and is not carried over, so it reads 0. Writing
    // resumes at point 100 with the ramp value 100.
    EXPECT_EQ(0.0f, points[99]);
    EXPECT_EQ(100.0f, points[100]);
    EXPECT_EQ(299.0f, points[299]);
}

TEST(RTWave, DestroyedWhileRegisteredItLeavesTheUnitAndTheList)
{
    CaptureRig r;
    CDynCode* unit = r.Unit();
    r.wave->BuildCodeRight(unit, 0);
    // A second unit makes a second entry, so destruction has to remove more than one from the
    // list.
    r.wave->BuildCodeRight(r.Unit(), 0);
    ASSERT_EQ(1, unit->m_modules.GetSize());
    r.wave->m_bSelected = 1;
    r.b.Root()->GetSchematic()->DeleteSelected();
    // A pointer left in the unit or in the list would be called after the object is gone, by the
    // unit's release or by the next tick.
    EXPECT_EQ(0, unit->m_modules.GetSize());
    EXPECT_EQ(0, r.b.Synth().m_perSampleList.GetSize());
    // The units' releases (by the rig) tell nobody.
}

// ---- A real render through the entry point ----

namespace {

// A VST 2 entry point asks for the host's version first and customarily gives up on 0, hence an
// answer for that one opcode.
VstIntPtr VSTCALLBACK TestHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float)
{
    return opcode == audioMasterVersion ? 2400 : 0;
}

// MIDI -> note-to-voice -> sine -> mix-down -> both outputs; the sine also feeds the captures,
// and the first capture's event starts the normalisation of its points.
struct CaptureNetwork {
    // The pointers belong to the builder's schematic, so they are good only as long as the builder
    // lives.
    std::vector<CInstRTWave*> waves;
    CInstGraphNorm* norm = nullptr;
};

CaptureNetwork BuildCaptureNetwork(SchematicBuilder& b, int waves)
{
    CaptureNetwork n;
    CInstModule* root = b.Root();
    auto* midi = b.Add<CInstMidiExtIn>(root, ToolboxRecord("MidiExtIn"));
    auto* notes = b.Add<CInstNoteToGF>(root, TableRecord(CInstNoteToGF::kTypeId), 4, 0);
    auto* sine = b.Add<CInstGen>(root, TableRecord(120), 10, 0);
    auto* mono = b.Add<CInstPolyToMono>(root, ToolboxRecord("PolyToMono"), 16, 0);
    auto* left = b.Add<CInstLeftOut>(root, ToolboxRecord("LeftOut"), 22, 0);
    auto* right = b.Add<CInstRightOut>(root, ToolboxRecord("RightOut"), 22, 6);
    b.Link(midi, 0, notes, 0);
    b.Link(notes, CInstNoteToGF::kFreqOutput, sine, 0);
    b.Link(sine, 0, mono, 0);
    b.Link(mono, 0, left, 0);
    b.Link(mono, 0, right, 0);
    for (int i = 0; i < waves; ++i) {
        n.waves.push_back(b.Add<CInstRTWave>(root, ToolboxRecord("RTWave"), 16, 10 + 6 * i));
        b.Link(sine, 0, n.waves.back(), 0);
    }
    n.norm = b.Add<CInstGraphNorm>(root, TableRecord(CInstGraphNorm::kTypeId), 22, 10);
    // Only the first capture is linked to the normalisation; others end without starting it.
    b.Link(n.waves.front(), 0, n.norm, 0);
    b.Synth().m_pMidiTarget = midi;
    b.Synth().m_pLeftOut = left;
    b.Synth().m_pRightOut = right;
    return n;
}

// The builder and its components end with this function and only the bytes leave it. The plug-in
// makes objects of its own from them, which a test then has to look up with Find.
ArchiveBytes CaptureArchive()
{
    SchematicBuilder b;
    BuildCaptureNetwork(b, 1);
    return WriteSchematicArchive(b.Root(), InstrumentHeader());
}

// Answers the first component of class T, or of a class derived from it, among the root's direct
// members, and null if there is none. Nested modules are not searched.
template <typename T>
T* Find(CSynth& synth)
{
    CInstArray& insts = synth.m_pRoot->GetSchematic()->m_insts;
    for (int i = 0; i < insts.GetSize(); ++i)
        if (auto* found = dynamic_cast<T*>(insts.GetAt(i)))
            return found;
    return nullptr;
}

} // namespace

TEST(RTWave, CapturesWhatARealRenderPlaysThroughTheEntryPoint)
{
    AEffect* effect = nullptr;
    {
        // The file is needed only while the entry point runs; the effect is used after this scope
        // has ended.
        ScopedSchematicFile file(CaptureArchive());
        effect = RavelboxMain(&TestHost);
    }
    ASSERT_NE(nullptr, effect);
    // The object field is a void pointer to the AudioEffect base, so the cast has to go back to
    // that type before it goes down to VstSynth.
    CSynth& synth = *static_cast<VstSynth*>(static_cast<AudioEffect*>(effect->object))->m_pSynth;
    CInstRTWave* wave = Find<CInstRTWave>(synth);
    CInstGraphNorm* norm = Find<CInstGraphNorm>(synth);
    ASSERT_NE(nullptr, wave);
    ASSERT_NE(nullptr, norm);

    float left[300], right[300];
    float* outputs[2] = {left, right};
    effect->processReplacing(effect, nullptr, outputs, 64);
    // Without a note no unit has been announced, so the capture is not listed and the 64 samples
    // leave its graph alone.
    EXPECT_EQ(0, synth.m_perSampleList.GetSize());

    VstMidiEvent on{};
    on.type = kVstMidiType;
    on.byteSize = sizeof on;
    on.midiData[0] = char(0x90);
    on.midiData[1] = 69;
    on.midiData[2] = 100;
    // Laid out like the SDK's VstEvents, with room for the one event that is sent.
    struct {
        VstInt32 numEvents;
        VstIntPtr reserved;
        VstEvent* events[1];
    } list{1, 0, {reinterpret_cast<VstEvent*>(&on)}};
    effect->dispatcher(effect, effProcessEvents, 0, 0, &list, 0.0f);
    // The note is taken within the dispatcher call, so the capture is listed before the next
    // sample is rendered and starts with the note's first one.
    EXPECT_EQ(1, CountOf(synth.m_perSampleList, wave));
    EXPECT_FALSE(GraphOf(norm)) << "no capture has ended yet";

    // 300 samples are more than the 256 points, so the capture completes inside this one call and
    // leaves the list.
    effect->processReplacing(effect, nullptr, outputs, 300);
    EXPECT_EQ(0, synth.m_perSampleList.GetSize());
    const std::vector<float> points = PointsOf(GraphOf(wave));
    ASSERT_EQ(256u, points.size());
    // Lane 0 is the only voice: the capture holds the very samples the outputs played.
    float loudest = 0.0f;
    for (int k = 0; k < 256; ++k) {
        EXPECT_EQ(left[k], points[size_t(k)]) << k;
        loudest = std::max(loudest, std::fabs(points[size_t(k)]));
    }
    EXPECT_GT(loudest, 0.5f) << "a sine was playing";
    // The capture's event, from the audio thread, started the normalisation of its points.
    norm->m_worker.Wait();
    const std::vector<float> normalised = PointsOf(GraphOf(norm));
    ASSERT_EQ(256u, normalised.size());
    EXPECT_EQ(0.0f, *std::min_element(normalised.begin(), normalised.end()));
    EXPECT_EQ(1.0f, *std::max_element(normalised.begin(), normalised.end()));

    // Comes last, since the synth, the capture and the normalisation all belong to the effect that
    // is closed here.
    effect->dispatcher(effect, effClose, 0, 0, nullptr, 0.0f);
}

TEST(RTWave, CapturesThatEndInTheSameTickEachTakeThatTick)
{
    // Both join the per-sample list with the same unit; the first leaves it in the tick in
    // which both complete, and the second is still called in that tick.
    SchematicBuilder b;
    CaptureNetwork n = BuildCaptureNetwork(b, 2);
    float left[300], right[300];
    RenderReplacing(b.Synth(), 16, left, right);
    b.Synth().MidiEvent(0x90, 0, 69, 100, 0);
    ASSERT_EQ(2, b.Synth().m_perSampleList.GetSize());
    // Exactly as many samples as each graph has points, so both captures complete in the last
    // tick. If the second were skipped there, it would still be listed.
    RenderReplacing(b.Synth(), 256, left, right);
    EXPECT_EQ(0, b.Synth().m_perSampleList.GetSize());
    const std::vector<float> played(left, left + 256);
    EXPECT_EQ(played, PointsOf(GraphOf(n.waves[0])));
    EXPECT_EQ(played, PointsOf(GraphOf(n.waves[1])));
    // The first capture's event has started the worker, which must finish before the builder
    // destroys the component it works for.
    n.norm->m_worker.Wait();
}
