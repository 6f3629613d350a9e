// What every stream component with a tick template does with a unit: its block carved at
// the unit's fill level once per unit, a unit announced to it travelling on once, and the
// room left in the data area: a block that passes the 18000-byte mark is still carved (with
// the unit's warning where the component carves through it), one that fits exactly is
// carved, and one that would pass the area's end is refused: no closure, nothing reserved,
// nothing run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include "components/InstNDelay.h"
#include "components/InstOneSampleDelay.h"
#include "components/InstPTrigToPoly.h"
#include "components/InstPack.h"
#include "components/InstPolyToSync.h"
#include "components/InstPolyToTrig.h"
#include "components/InstSineSync.h"
#include "components/InstSyncToPTrig.h"
#include "components/InstSyncToPoly.h"
#include "components/InstTestImp.h"
#include "components/InstUnPack.h"
#include "components/InstWrapFuncCosine.h"
#include "tests/components/StreamFixture.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StreamFixtures.h"

namespace {

// The unit's own text when its fill level passes the mark. Tests compare it whole, so a change of
// wording there has to be repeated here.
const std::string kWarning = "CDynCode::AddToSize> codeSize>18000";

// One component with the facts its template must keep to. The tests run the same steps over all
// rows, so a new component with a tick template is covered by adding a row.
struct RoomRow {
    const char* name;
    // What one build adds to the unit's fill level. The sizes are multiples of 16, which keeps a
    // block that follows on a 16-byte boundary if this one started on one.
    int bytes;
    bool warns;  // carves through the unit's size check
    std::function<CInst*(StreamFixture&)> make;
    int inputs;
    int output = 0;
    bool forwards = true;  // a unit announced to it travels on down output 0
};

// The returned function keeps the type id by value and makes the record when it is called, so each
// fixture gets a component of its own.
template <typename T>
std::function<CInst*(StreamFixture&)> MakerOf(short typeId)
{
    return [typeId](StreamFixture& f) -> CInst* { return f.Add<T>(TableRecord(typeId)); };
}

const std::vector<RoomRow>& Rows()
{
    // Built on the first call and shared by the tests. It holds makers and no components, so
    // nothing in it outlives a fixture. The input count covers the stream inputs to feed: the
    // threshold converters list 1 and leave their threshold unlinked.
    static const std::vector<RoomRow> rows = {
        {"SineSync", 640, true, MakerOf<CInstSineSync>(310), 3},
        {"WrapFuncCosine", 80, true,
         [](StreamFixture& f) -> CInst* { return f.Add<CInstWrapFuncCosine>(ToolboxRecord("WrapFuncCosine")); }, 1},
        {"NDelay", 176, true, MakerOf<CInstNDelay>(151), 2},
        {"OneSampleDelay", 64, false,
         [](StreamFixture& f) -> CInst* { return f.Add<CInstOneSampleDelay>(nullptr); }, 1},
        {"PolyToSync", 96, true, MakerOf<CInstPolyToSync>(311), 1},
        {"SyncToPoly", 96, true, MakerOf<CInstSyncToPoly>(312), 1},
        {"PolyToTrig", 96, true, MakerOf<CInstPolyToTrig>(313), 1},
        {"TrigToPoly", 96, true, MakerOf<CInstPTrigToPoly>(314), 1},
        {"SyncToTrig", 112, true, MakerOf<CInstSyncToPTrig>(315), 1},
        {"TestImp", 64, true, MakerOf<CInstTestImp>(155), 0, 0, false},
        {"Pack", 256, true, MakerOf<CInstPack>(305), 4},
        {"UnPack output 0", 48, true, MakerOf<CInstUnPack>(306), 1, 0},
        {"UnPack output 3", 48, true, MakerOf<CInstUnPack>(306), 1, 3},
    };
    return rows;
}

// The row's component with a per-sample probe at every input.
CInst* MakeFed(StreamFixture& f, const RoomRow& row)
{
    CInst* component = row.make(f);
    // The probes keep their blocks inside themselves and take nothing from the unit, so a change
    // of the fill level comes from the component under test alone.
    for (int i = 0; i < row.inputs; ++i)
        f.Link(f.Probe(2, 0.5f), component, i);
    return component;
}

struct Built {
    CCodeClosure closure;
    int fillAfter;
    std::vector<std::string> texts;
};

// Builds the row's component in a unit that is already filled up to the given level and reports
// the closure, the level afterwards and the texts shown on the way.
Built BuildWithFill(const RoomRow& row, int fill)
{
    MessageRecorder rec;
    StreamFixture f;
    CInst* component = MakeFed(f, row);
    // Sets the level directly, which reaches the mark or the end of the area without building
    // other components and without causing their texts.
    f.Unit()->codeSize = fill;
    Built built;
    component->GetPointersLeft(f.Unit(), &built.closure.code, &built.closure.data, row.output);
    // A refused build hands out a null closure, which must not be run. The bounds are checked
    // before the run, so a block outside the area is reported first.
    if (built.closure.code) {
        // The block lies inside the area and runs.
        EXPECT_GE(built.closure.data, DWORD(UINT_PTR(f.Unit()->m_pData)));
        EXPECT_LE(built.closure.data + DWORD(row.bytes), DWORD(UINT_PTR(f.Unit()->m_pData + kUnitDataBytes)));
        RunClosure(&built.closure, 0);
    }
    // Asked again for the same unit: the same answer, nothing carved.
    CCodeClosure again;
    component->GetPointersLeft(f.Unit(), &again.code, &again.data, row.output);
    EXPECT_EQ(again.code, built.closure.code) << row.name;
    EXPECT_EQ(again.data, built.closure.data) << row.name;
    built.fillAfter = f.Unit()->codeSize;
    // Taken after the second request, so a warning repeated for the same unit would be counted
    // too.
    built.texts = rec.Texts();
    return built;
}

int Count(const std::vector<std::string>& texts, const std::string& text)
{
    int n = 0;
    for (const std::string& t : texts)
        n += t == text;
    return n;
}

}  // namespace

TEST(StreamTickTemplates, EachBuildCarvesItsBlockAtTheFillLevelOncePerUnit)
{
    for (const RoomRow& row : Rows()) {
        StreamFixture f;
        CInst* component = MakeFed(f, row);
        for (int unit = 0; unit < 2; ++unit) {
            // Read anew for each unit and not assumed to be zero: the block is expected at the
            // unit's data base plus this level.
            const int before = f.Unit()->codeSize;
            CCodeClosure closure, again;
            component->GetPointersLeft(f.Unit(), &closure.code, &closure.data, row.output);
            EXPECT_NE(closure.code, 0u) << row.name;
            EXPECT_EQ(closure.data, DWORD(UINT_PTR(f.Unit()->m_pData + before))) << row.name;
            EXPECT_EQ(f.Unit()->codeSize, before + row.bytes) << row.name;
            component->GetPointersLeft(f.Unit(), &again.code, &again.data, row.output);
            EXPECT_EQ(again.code, closure.code) << row.name;
            EXPECT_EQ(again.data, closure.data) << row.name;
            EXPECT_EQ(f.Unit()->codeSize, before + row.bytes) << row.name;
            // The component is told of the release and forgets the old unit, so the second round
            // has to carve again.
            f.NewUnit();
        }
    }
}

TEST(StreamTickTemplates, AUnitAnnouncedTravelsOnOnceWhateverInputItArrivesAt)
{
    for (const RoomRow& row : Rows()) {
        StreamFixture f;
        // Made without inputs, since an announcement has to travel on whether or not anything is
        // linked on the left.
        CInst* component = row.make(f);
        CRecordingInst* consumer = f.Add<CRecordingInst>(f.PolyRecord("Consumer", 1));
        f.Link(component, consumer, 0);
        component->BuildCodeRight(f.Unit(), 0);
        // The same unit at another input, including for components that have a single input. It
        // must be recognised and go no further, unlike at the anchor and the poly switch, which
        // pass on repeats.
        component->BuildCodeRight(f.Unit(), 1);
        EXPECT_EQ(consumer->m_calls.size(), row.forwards ? 1u : 0u) << row.name;
        f.NewUnit();
        component->BuildCodeRight(f.Unit(), 0);
        // The consumer's list is not cleared, so 2 means one call for each of the two units.
        EXPECT_EQ(consumer->m_calls.size(), row.forwards ? 2u : 0u) << row.name;
        for (const std::string& call : consumer->m_calls)
            EXPECT_EQ(call.rfind("BuildCodeRight(", 0), 0u) << row.name << ": " << call;
    }
}

TEST(StreamTickTemplates, EveryRoutineKeepsTheCallersEcxEsiEbpAndFpuStack)
{
    for (const RoomRow& row : Rows()) {
        StreamFixture f;
        CInst* component = MakeFed(f, row);
        CCodeClosure closure;
        component->GetPointersLeft(f.Unit(), &closure.code, &closure.data, row.output);
        ASSERT_NE(closure.code, 0u) << row.name;
        // Voices are started after the pull and before the first tick, so the routines run with
        // all four lanes sounding and not on idle ones.
        f.StartAllVoices();
        // New stamps and a stamp seen before (the cached answer).
        for (DWORD stamp : {0u, 1u, 1u, 2u, 0xFFFFFFFFu}) {
            alignas(16) float out[4];
            // A result of 0 means that the registers and the FPU stack came back as they were.
            EXPECT_EQ(CallClosureChecked(&closure, stamp, out), 0u) << row.name << " at stamp " << stamp;
        }
    }
}

TEST(StreamTickTemplates, ABlockPastTheWarningMarkIsCarvedAndOneThatFitsExactlyToo)
{
    for (const RoomRow& row : Rows()) {
        // The first level starts a block 16 bytes below the mark; the smallest block, 48 bytes,
        // then ends 32 past it. The second level ends the block on the last byte of the area: 640
        // bytes start 640 before the end.
        for (int fill : {kCodeSizeWarning - 16, kUnitDataBytes - row.bytes}) {
            const Built built = BuildWithFill(row, fill);
            EXPECT_NE(built.closure.code, 0u) << row.name << " at " << fill;
            EXPECT_EQ(built.closure.data, built.closure.code ? built.closure.data : 0u);
            EXPECT_EQ(built.fillAfter, fill + row.bytes) << row.name << " at " << fill;
            // One warning although the closure was asked for twice. OneSampleDelay is the row
            // without a warning, even though its block crosses the mark as well.
            EXPECT_EQ(Count(built.texts, kWarning), row.warns ? 1 : 0) << row.name << " at " << fill;
        }
    }
}

TEST(StreamTickTemplates, ABlockThatWouldPassTheAreasEndIsRefused)
{
    for (const RoomRow& row : Rows()) {
        // Sixteen bytes too few, such as 624 left for a block of 640, and then no room at all.
        for (int fill : {kUnitDataBytes - row.bytes + 16, kUnitDataBytes}) {
            const Built built = BuildWithFill(row, fill);
            EXPECT_EQ(built.closure.code, 0u) << row.name << " at " << fill;
            EXPECT_EQ(built.closure.data, 0u) << row.name << " at " << fill;
            // The level must stay where it was: a refused block may not use up room that a smaller
            // one could still take.
            EXPECT_EQ(built.fillAfter, fill) << row.name << " at " << fill;
            // Some text has to appear, but its wording is left open here, because not all rows
            // carve through the same check.
            EXPECT_FALSE(built.texts.empty()) << row.name << " at " << fill;
        }
    }
}
