// The float-to-stream converters: their blocks per unit, value changes reaching every
// unit, release of a unit's rows, the single-voice variant and the events they pass on.
#include <gtest/gtest.h>

#include <array>
#include "components/InstFloatToMono.h"
#include "components/InstFloatToPoly.h"
#include "engine/Synth.h"
#include "engine/codegen/DynCode.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/support/StreamFixtures.h"

namespace {

// The graph is a fork: the source's one output feeds both converters, and the sink hangs on the
// polyphonic one alone, so events that the sink records during a test have come through poly.
struct FloatRig {
    SchematicBuilder b;
    CRecordingInst* source;
    CInstFloatToPoly* poly;
    CInstFloatToMono* mono;
    CRecordingInst* sink;
    FloatRig()
    {
        source = b.Add<CRecordingInst>(b.Root(), b.Record("Probe", {}, {"floatOutput"}));
        poly = b.Add<CInstFloatToPoly>(b.Root(), ToolboxRecord("FloatToPoly"));
        mono = b.Add<CInstFloatToMono>(b.Root(), TableRecord(CInstFloatToMono::kTypeId));
        sink = b.Add<CRecordingInst>(b.Root(), b.Record("Sink", {"polyBipolarInput"}, {}));
        b.Link(source, 0, poly, 0);
        b.Link(source, 0, mono, 0);
        b.Link(poly, 0, sink, 0);
    }
    // Each unit takes the next counter value as its id, so two units made here differ in id. The
    // caller holds the unit and gives it up with Release().
    static CDynCode* NewUnit() { return new CDynCode(DynCodeIdCounter++); }
    // Pulls the closure and ticks it once. The row starts at zero, so the result shows what the
    // routine wrote.
    static std::array<float, 4> Run(CInst* inst, CDynCode* unit, DWORD stamp)
    {
        CCodeClosure closure;
        inst->GetPointersLeft(unit, &closure.code, &closure.data, 0);
        std::array<float, 4> row{};
        CallClosure(&closure, stamp, row.data());
        return row;
    }
};

TEST(FloatToPoly, HandsTheValueToEveryLaneAndFollowsItsChanges)
{
    FloatRig r;
    r.source->m_floatAnswer = 0.25f;
    CDynCode* a = FloatRig::NewUnit();
    CDynCode* c = FloatRig::NewUnit();
    CCodeClosure ca, cc;
    r.poly->GetPointersLeft(a, &ca.code, &ca.data, 0);
    // The second unit gets a block of its own, so the converter now has two rows to keep up to
    // date.
    r.poly->GetPointersLeft(c, &cc.code, &cc.data, 0);
    std::array<float, 4> row{};
    for (const CCodeClosure* closure : {&ca, &cc}) {
        CallClosure(closure, 1, row.data());
        for (float lane : row)
            EXPECT_EQ(0.25f, lane);
    }
    EXPECT_EQ(2, r.poly->m_blocks.GetSize());
    r.source->m_floatAnswer = 0.5f;
    // Changing the source's answer is not enough; the trigger makes the converter read its input
    // again, with the same id 77, and write the result into the block of each live unit.
    r.poly->TriggerId(r.source, 77, 0);
    EXPECT_EQ("GetFloat(77) @0", r.source->Last());
    for (const CCodeClosure* closure : {&ca, &cc}) {
        CallClosure(closure, 2, row.data());
        for (float lane : row)
            EXPECT_EQ(0.5f, lane);
    }
    EXPECT_EQ(0.5f, r.poly->GetFloat(0, 0));
    EXPECT_EQ(2, r.poly->GetSpeedLeft(0, 0));
    // A released unit's row is gone; a later change touches only the others.
    a->Release();
    ASSERT_EQ(1, r.poly->m_blocks.GetSize());
    r.source->m_floatAnswer = 0.75f;
    r.poly->TriggerId(r.source, 78, 0);
    // Only cc may be ticked from here on, because ca points into unit a, which has been released.
    CallClosure(&cc, 3, row.data());
    EXPECT_EQ(0.75f, row[3]);
    c->Release();
    EXPECT_EQ(0, r.poly->m_blocks.GetSize());
}

TEST(FloatToPoly, BuildsOneBlockPerUnitAsTheLastUnitServedSays)
{
    FloatRig r;
    CDynCode* a = FloatRig::NewUnit();
    CDynCode* c = FloatRig::NewUnit();
    CCodeClosure first, again, other, back;
    r.poly->GetPointersLeft(a, &first.code, &first.data, 0);
    // A repeated pull for the unit served last finds the existing block and hands out the same
    // data address.
    r.poly->GetPointersLeft(a, &again.code, &again.data, 0);
    EXPECT_EQ(first.data, again.data);
    r.poly->GetPointersLeft(c, &other.code, &other.data, 0);
    // Serving c in between replaced the remembered unit, so a gets a second block. That makes
    // three in the list: two in a and one in c.
    r.poly->GetPointersLeft(a, &back.code, &back.data, 0);
    EXPECT_NE(first.data, back.data);
    EXPECT_EQ(first.code, other.code);
    EXPECT_EQ(3, r.poly->m_blocks.GetSize());
    // The block's stamp word starts at 0; 32 bytes are carved per build.
    EXPECT_EQ(0u, *reinterpret_cast<DWORD*>(first.data));
    EXPECT_EQ(DWORD(UINT_PTR(a->m_pData)) + kFirstBlockOffset, first.data);
    // The builds for a were the first and the last; the middle pull reused a block and took no
    // room.
    EXPECT_EQ(kFirstBlockOffset + 2 * CInstFloatToPoly::kBlockBytes, a->codeSize);
    a->Release();
    c->Release();
}

TEST(FloatToPoly, UnlinkedItReadsZeroAndBeforeAnyReadItHoldsOne)
{
    SchematicBuilder b;
    auto* poly = b.Add<CInstFloatToPoly>(b.Root(), ToolboxRecord("FloatToPoly"));
    // Before a pull the stored value is still 1. The pull below reads the unlinked input, which
    // gives 0, and from then on 0 is the value.
    EXPECT_EQ(1.0f, poly->GetFloat(0, 0));
    CDynCode* unit = FloatRig::NewUnit();
    EXPECT_EQ(0.0f, FloatRig::Run(poly, unit, 1)[0]);
    EXPECT_EQ(0.0f, poly->GetValueLeft(unit, 0, 0));
    unit->Release();
}

TEST(FloatToPoly, TheSingleVoiceBuilderReturnsTheValueOnTheX87Stack)
{
    FloatRig r;
    r.source->m_floatAnswer = 0.125f;
    // The switch has to be off before the pull, since the pull picks the builder.
    r.b.Synth().m_bUseSse = 0;
    CDynCode* unit = FloatRig::NewUnit();
    CCodeClosure closure;
    r.poly->GetPointersLeft(unit, &closure.code, &closure.data, 0);
    // This builder leaves the list of blocks empty; its value lies in the unit's data, behind the
    // closure's data address.
    EXPECT_EQ(0, r.poly->m_blocks.GetSize());
    EXPECT_EQ(0.125f, *reinterpret_cast<float*>(closure.data + CInstFloatToPoly::kX87ValueOffset));
    // The next block still starts on a 16-byte boundary.
    EXPECT_EQ(0, unit->codeSize % 16);
    const float value = CallClosureX87(&closure, 9);
    EXPECT_EQ(0.125f, value);
    // The first word of the block holds the stamp of the call just made.
    EXPECT_EQ(9u, *reinterpret_cast<DWORD*>(closure.data));
    unit->Release();
}

TEST(FloatToPoly, PassesEventsOnAndWritesItsOwnRecordAndText)
{
    FloatRig r;
    r.poly->SetString("x", 0, 0);
    // A find result of 0 means the recorded call begins with this text, so the arguments are left
    // open.
    EXPECT_EQ(0u, r.sink->Last().find("Trigger("));
    r.poly->MouseButtonRight("m", 1, 2, 3.0f, 4.0f, 5, 0);
    EXPECT_EQ(0u, r.sink->Last().find("MouseButtonRight("));
    r.poly->SetNamedValue2("angle", 0.5f, 0, 0);
    // The value is rescaled and turned into text on the way: 0.5 arrives as 135 with six decimals,
    // under the plain SetNamedValue call.
    EXPECT_EQ(0u, r.sink->Last().find("SetNamedValue(\"angle\",\"135.000000\","));
    r.sink->Clear();
    r.poly->BuildCodeRight(FloatRig::NewUnit(), 0);  // not passed on
    EXPECT_TRUE(r.sink->m_calls.empty());

    r.poly->m_x = 3;
    r.poly->m_y = 4;
    r.poly->m_caption = "cap";
    // Depth 1 shows up as the two leading spaces of the expected line.
    int depth = 1;
    EXPECT_STREQ("  <FloatToPoly name=\"" + r.poly->m_name + "\" caption=\"cap\" x=\"3\" y=\"4\" />\n",
                 r.poly->WriteXmlText(depth));
    CMemFile file;
    {
        // The inner scope ends the archive before the file is read, because CArchive writes its
        // buffer out when it is destroyed.
        CArchive ar(&file, CArchive::store);
        r.poly->SaveBin(ar);
    }
    // The record opens with the word 46, low byte first. m_x and m_y take one byte each, then
    // comes the instance id, and the caption is a length byte 3 followed by its characters.
    const BYTE expected[] = {46, 0, 1, 0, 3, 4, r.poly->instId, 3, 'c', 'a', 'p'};
    ASSERT_EQ(sizeof(expected), file.GetLength());
    EXPECT_EQ(0, memcmp(expected, file.GetData(), sizeof(expected)));
}

TEST(FloatToMono, KeepsTheValueOfTheBuildWhileSamplesFollowTheInput)
{
    FloatRig r;
    r.source->m_floatAnswer = 0.25f;
    CDynCode* unit = FloatRig::NewUnit();
    CCodeClosure closure;
    r.mono->GetPointersLeft(unit, &closure.code, &closure.data, 0);
    // The stamp word of this block starts with all bits set, where the polyphonic block starts at
    // 0.
    EXPECT_EQ(0xFFFFFFFFu, *reinterpret_cast<DWORD*>(closure.data));
    // The source changes after the build and no trigger follows, so the block keeps 0.25, while
    // GetSampleLeft asks the input afresh and gets 0.5.
    r.source->m_floatAnswer = 0.5f;
    std::array<float, 4> row{};
    CallClosure(&closure, 4, row.data());
    for (float lane : row)
        EXPECT_EQ(0.25f, lane);
    EXPECT_EQ(0.5f, r.mono->GetSampleLeft(0, 0));
    EXPECT_EQ(2, r.mono->GetSpeedLeft(0, 0));
    CCodeClosure again;
    r.mono->GetPointersLeft(unit, &again.code, &again.data, 0);
    EXPECT_EQ(closure.data, again.data);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        r.mono->SaveBin(ar);
    }
    EXPECT_EQ(297, *reinterpret_cast<const WORD*>(file.GetData()));
    unit->Release();
}

TEST(FloatToStream, ConvertersDestroyedBeforeTheirUnitsLeaveThem)
{
    FloatRig r;
    CDynCode* unit = FloatRig::NewUnit();
    CCodeClosure closure;
    r.poly->GetPointersLeft(unit, &closure.code, &closure.data, 0);
    // The closure is overwritten because only the registration counts here: each converter has
    // entered itself in the unit's module list.
    r.mono->GetPointersLeft(unit, &closure.code, &closure.data, 0);
    EXPECT_EQ(2, unit->m_modules.GetSize());
    r.poly->m_bSelected = 1;
    r.mono->m_bSelected = 1;
    // Deleting the converters must take both out of the unit's list, so that the unit, released
    // last, holds no pointer to a destroyed module.
    r.b.Root()->GetSchematic()->DeleteSelected();
    EXPECT_EQ(0, unit->m_modules.GetSize());
    unit->Release();
}

}  // namespace
