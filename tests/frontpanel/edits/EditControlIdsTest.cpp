// The control-id table: the lowest free id is handed out, the table's ends hold, ids are
// given back, and the components of two instances on two threads, small boxes and
// edit-base components alike, never share an id while they live.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <set>
#include <thread>
#include <vector>
#include "frontpanel/EditControlIds.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloat.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/InstEditInt.h"
#include "frontpanel/InstEditString.h"
#include "platform/EditCtrl.h"
#include "tests/frontpanel/edits/EditHarness.h"

namespace {

// Every test starts and ends with an empty table.
class EditControlIds : public testing::Test {
protected:
    void SetUp() override { ClearEditControlIds(); }
    void TearDown() override { ClearEditControlIds(); }
};

// Asks for each id from 1024 to 6023 through the query function, so the check does not depend on
// how the table is stored.
bool TableIsEmpty()
{
    for (int id = kFirstEditControlId; id < kFirstEditControlId + kEditControlIdCount; ++id)
        if (IsEditControlIdTaken(id))
            return false;
    return true;
}

TEST_F(EditControlIds, HandsOutEveryIdInOrderThenZero)
{
    for (int i = 0; i < kEditControlIdCount; ++i)
        ASSERT_EQ(1024 + i, AllocEditControlId());
    EXPECT_EQ(0, AllocEditControlId());
    EXPECT_EQ(0, AllocEditControlId()) << "a full table stays full";
    FreeEditControlId(1030);
    EXPECT_FALSE(IsEditControlIdTaken(1030));
    EXPECT_EQ(1030, AllocEditControlId()) << "a freed id is the lowest free one";
    // The high id is freed first, yet the low one comes back first: the table looks for the lowest
    // free id and does not follow the order of freeing.
    FreeEditControlId(6023);
    FreeEditControlId(1024);
    EXPECT_EQ(1024, AllocEditControlId());
    EXPECT_EQ(6023, AllocEditControlId());
}

TEST_F(EditControlIds, FreeingAnIdOutsideTheTableChangesNothing)
{
    for (int i = 0; i < 10; ++i)
        AllocEditControlId();
    // The table has one byte per id. Comparing all of it shows a stray change that the next
    // allocation alone could miss.
    uint8_t before[kEditControlIdCount];
    std::memcpy(before, EditControlIdTable, sizeof before);
    // 1023 and 6024 sit just outside the two ends. 0 is what a full table hands out and -1 is the
    // id of a component that took none, so both occur as a controlId.
    for (int id : {0, -1, 1023, 6024, 6025, -1024, 0x7FFFFFFF}) {
        FreeEditControlId(id);
        EXPECT_EQ(0, std::memcmp(before, EditControlIdTable, sizeof before)) << id;
    }
    EXPECT_EQ(1034, AllocEditControlId());
}

TEST_F(EditControlIds, EditBaseComponentsHoldTheirIdFromConstructionToDestruction)
{
    SchematicBuilder b;
    auto* first = b.Add<CInstEditFloat>(b.Root(), nullptr);
    auto* second = b.Add<CInstEditString>(b.Root(), nullptr);
    EXPECT_EQ(1024, first->controlId);
    EXPECT_EQ(1025, second->controlId);
    DeleteFromLevel(first);
    EXPECT_FALSE(IsEditControlIdTaken(1024));
    EXPECT_TRUE(IsEditControlIdTaken(1025));
    // 1024 was freed just above and is the lowest free id, so a component that asked the table
    // here would be seen to hold it.
    CInstEditInt unowned(nullptr, nullptr, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(-1, unowned.controlId) << "without a synth no id is taken";
    EXPECT_FALSE(IsEditControlIdTaken(1024));
}

// A full table gives id 0; the component still passes values on.
TEST_F(EditControlIds, FullTableGivesIdZeroAndValuesStillPass)
{
    for (int i = 0; i < kEditControlIdCount; ++i)
        AllocEditControlId();
    EditBench bench;
    auto* box = bench.Add<CInstEditFloat>(EditBench::ToolboxRecord("EditFloat"));
    EXPECT_EQ(0, box->controlId);
    bench.Draw(box);
    ASSERT_NE(nullptr, box->GetEdit());
    EXPECT_TRUE(box->GetEdit()->HasWindow());
    EXPECT_EQ(0, box->GetEdit()->GetDlgCtrlID());
    CRecordingInst* sink = bench.Sink(box, "floatInput");
    CRecordingInst* source = bench.Source(box, 0, "floatOutput");
    source->m_floatAnswer = 2.5f;
    // The control exists, but the parent window routes ids from 1024 up, so the notification of id
    // 0 never reaches OnEditChange. The recorded sender is therefore the source, as for a box
    // without a control.
    box->TriggerId(source, 4242, 0);
    EXPECT_EQ(std::vector<std::string>{EditBench::Sender(source) + ",4242"}, EditBench::Triggers(sink))
        << "the notification of id 0 is not routed, so the box fires itself";
    EXPECT_FLOAT_EQ(2.5f, box->m_value);
}

TEST_F(EditControlIds, SmallBoxesTakeTheirIdFromTheSameTableWhenTheirControlIsMade)
{
    // Ids follow the order in which they are taken, at construction for the edit-base boxes and at
    // the first draw for the small one: base 1024, small 1025, later 1026.
    EditBench bench;
    auto* base = bench.Add<CInstEditFloat>(EditBench::ToolboxRecord("EditFloat"));
    auto* small = bench.Add<CInstEdit>(EditBench::ToolboxRecord("EditSmallFloat"), 0, 10);
    EXPECT_EQ(1024, base->controlId);
    EXPECT_EQ(-1, small->controlId) << "a small box takes its id with its control";
    bench.Draw(small);
    EXPECT_EQ(1025, small->controlId);
    ASSERT_TRUE(small->HasEditWindow());
    EXPECT_EQ(1025, small->GetEdit()->GetDlgCtrlID());
    auto* later = bench.Add<CInstEditString>(EditBench::ToolboxRecord("EditString"));
    EXPECT_EQ(1026, later->controlId);
    bench.Draw(small);
    EXPECT_EQ(1025, small->controlId) << "the box keeps its id over draws";

    // The control of the small box routes to it and to nothing else.
    EXPECT_EQ(small, bench.Synth().FindControl(1025));
    EXPECT_EQ(base, bench.Synth().FindControl(1024));

    DeleteFromLevel(small);
    EXPECT_FALSE(IsEditControlIdTaken(1025)) << "a small box gives its id back";
    // 1024 and 1026 are still held, so 1025 is the lowest free id when this box is drawn.
    auto* next = bench.Add<CInstEdit>(EditBench::ToolboxRecord("EditSmallIntPreset"), 0, 20);
    bench.Draw(next);
    EXPECT_EQ(1025, next->controlId);
}

// Two plug-in instances build and destroy their boxes on two threads at once; at each
// point where both are built, the live ids of the two are disjoint and in the table.
TEST_F(EditControlIds, TwoInstancesOnTwoThreadsNeverShareAnId)
{
    constexpr int kBoxes = 400;
    std::atomic<int> arrived{0};
    // Holds each thread until both have arrived. The counter is never reset: phase 1 waits for 2
    // arrivals and phase 2 for 4, and neither thread can arrive a second time before both have
    // arrived once.
    auto meet = [&](int phase) {
        arrived.fetch_add(1);
        while (arrived.load() < 2 * phase)
            std::this_thread::yield();
    };
    // Indexed by phase, then instance. Each thread writes its own column and the sets are compared
    // after the join, so they need no lock.
    std::set<int> live[2][2];
    auto liveIds = [](SchematicBuilder& b) {
        std::set<int> ids;
        CInstArray& insts = b.Root()->GetSchematic()->m_insts;
        for (int i = 0; i < insts.GetSize(); ++i)
            ids.insert(insts.GetAt(i)->controlId);
        EXPECT_EQ(size_t(insts.GetSize()), ids.size()) << "ids repeat inside one instance";
        return ids;
    };
    auto build = [&](int n) {
        SchematicBuilder b;
        std::vector<CInst*> made;
        for (int i = 0; i < kBoxes; ++i) {
            if (i % 3 == 0)
                made.push_back(b.Add<CInstEditFloat>(b.Root(), nullptr));
            else if (i % 3 == 1)
                made.push_back(b.Add<CInstEditFloatPreset>(b.Root(), nullptr));
            else
                made.push_back(b.Add<CInstEditString>(b.Root(), nullptr));
        }
        // The ids are noted before the meeting and held until after it, so both sets are live at
        // one moment. Without the wait, an id freed by one thread and then taken by the other
        // would look shared.
        live[0][n] = liveIds(b);
        meet(1);
        // Half go again while the other instance makes new ones.
        for (int i = 0; i < kBoxes; i += 2)
            DeleteFromLevel(made[size_t(i)]);
        // 200 of the 400 boxes are gone and 200 new ones come in, so each instance holds 400
        // again, the count checked for both phases.
        for (int i = 0; i < kBoxes / 2; ++i)
            b.Add<CInstEditInt>(b.Root(), nullptr);
        live[1][n] = liveIds(b);
        // Keeps the builder and its ids alive until the other thread has noted its own; the
        // builder is destroyed on return.
        meet(2);
    };
    std::thread other([&] { build(1); });
    build(0);
    other.join();
    for (int phase = 0; phase < 2; ++phase) {
        for (int n = 0; n < 2; ++n) {
            EXPECT_EQ(size_t(kBoxes), live[phase][n].size());
            EXPECT_GE(*live[phase][n].begin(), 1024);
            EXPECT_LE(*live[phase][n].rbegin(), 6023);
        }
        // set_intersection needs sorted ranges, which iterating a std::set gives.
        std::vector<int> shared;
        std::set_intersection(live[phase][0].begin(), live[phase][0].end(), live[phase][1].begin(),
                              live[phase][1].end(), std::back_inserter(shared));
        EXPECT_TRUE(shared.empty()) << shared.size() << " ids live in both instances at once, phase " << phase;
    }
    EXPECT_TRUE(TableIsEmpty()) << "every destroyed component gave its id back";
}

}
