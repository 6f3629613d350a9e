// Applying a state snapshot to the root level: the level's links replaced by the stored
// ones, positions given to the first root components, and the application ending at the
// first stored link that names a missing end or connector.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Schematic.h"
#include "engine/Registries.h"
#include "engine/State.h"
#include "frontpanel/InstEdit.h"
#include "platform/Archive.h"
#include "tests/engine/loader/LoaderSetup.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/SchematicBuilder.h"

namespace {

using LinkEnds = std::tuple<int, int, int, int>; // start id, output, end id, input

// A snapshot read from its record, as the State component reads it.
CState ReadSnapshot(const char* hex)
{
    ArchiveBytes bytes = BytesFromHex(hex);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    CState state;
    state.LoadBin(ar);
    EXPECT_EQ(0u, ar.BytesLeft());
    return state;
}

// root: A (id 1, two float outputs), B (id 2, two float inputs), C (id 3), a module (id 4)
// with a link of its own; the root level starts with A.out1 -> B.in1.
class Snapshot : public ::testing::Test {
protected:
    void SetUp() override
    {
        CSymbol* aRecord = b.Record("A", {}, {"floatOutput", "floatOutput"});
        CSymbol* bRecord = b.Record("B", {"floatInput", "floatInput"}, {});
        CSymbol* cRecord = b.Record("C", {"floatInput"}, {"floatOutput"});
        a = b.Add<CRecordingInst>(b.Root(), aRecord, 1, 1);
        bInst = b.Add<CRecordingInst>(b.Root(), bRecord, 2, 2);
        c = b.Add<CRecordingInst>(b.Root(), cRecord, 3, 3);
        module = b.AddModule(b.Root(), 4, 4);
        CInst* inner1 = b.Add<CRecordingInst>(module, aRecord);
        CInst* inner2 = b.Add<CRecordingInst>(module, bRecord);
        b.Link(inner1, 0, inner2, 0);
        b.Link(a, 1, bInst, 1);
        ASSERT_EQ(1, a->instId);
        ASSERT_EQ(2, bInst->instId);
        ASSERT_EQ(3, c->instId);
        ASSERT_EQ(4, module->instId);
    }

    std::vector<LinkEnds> RootLinks()
    {
        std::vector<LinkEnds> ends;
        const CLinkArray& links = b.Root()->GetSchematic()->m_links;
        for (int i = 0; i < links.GetSize(); ++i) {
            CLink* link = links.GetAt(i);
            ends.emplace_back(link->m_pInstOutput->m_pOwner->instId, link->m_pInstOutput->m_index,
                              link->m_pInstInput->m_pOwner->instId, link->m_pInstInput->m_index);
        }
        return ends;
    }

    // Links attached at the connectors of A, B and C, each end counted once.
    int AttachedLinks()
    {
        int n = 0;
        for (CInst* inst : {static_cast<CInst*>(a), static_cast<CInst*>(bInst), static_cast<CInst*>(c)}) {
            for (int i = 0; i < inst->m_inputs.GetSize(); ++i)
                n += inst->GetInput(i)->m_links.GetSize();
            for (int j = 0; j < inst->m_outputs.GetSize(); ++j)
                n += inst->GetOutput(j)->m_links.GetSize();
        }
        return n;
    }

    std::vector<std::pair<int, int>> Positions()
    {
        return {{a->m_x, a->m_y}, {bInst->m_x, bInst->m_y}, {c->m_x, c->m_y}, {module->m_x, module->m_y}};
    }

    SchematicBuilder b;
    CRecordingInst *a = nullptr, *bInst = nullptr, *c = nullptr;
    CInstModule* module = nullptr;
};

struct SnapshotCase {
    const char* name;
    const char* record;
    const char* message; // "" for none
    std::vector<LinkEnds> links;
    std::vector<std::pair<int, int>> positions;
};

const std::vector<std::pair<int, int>> kUnmoved = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};

const SnapshotCase kSnapshotCases[] = {
    {"no links, two positions", "00 00  02 00 0A 0B 0C 0D  00 00", "", {}, {{10, 11}, {12, 13}, {3, 3}, {4, 4}}},
    {"two links in stored order", "02 00 01 02 00 00 01 03 01 00  00 00  00 00", "",
     {{1, 0, 2, 0}, {1, 1, 3, 0}}, kUnmoved},
    {"a link into the module's level is not found", "01 00 01 05 00 00  01 00 09 09  00 00",
     "CState::SetState> pEnd==NULL", {}, kUnmoved},
    {"missing start stops before the positions", "01 00 07 02 00 00  01 00 09 09  00 00",
     "CState::SetState> pStart==NULL", {}, kUnmoved},
    {"missing output", "01 00 01 02 02 00  01 00 09 09  00 00", "CState::SetState> pLink->m_pInstOutput==NULL", {},
     kUnmoved},
    {"missing input", "01 00 01 02 00 02  01 00 09 09  00 00", "CState::SetState> pLink->m_pInstInput==NULL", {},
     kUnmoved},
    {"links built before a bad one stay", "03 00 01 02 00 00 01 02 01 01 03 02 05 00  01 00 09 09  00 00",
     "CState::SetState> pLink->m_pInstOutput==NULL", {{1, 0, 2, 0}, {1, 1, 2, 1}}, kUnmoved},
    {"negative counts apply nothing", "FF FF  FF FF  FF FF", "", {}, kUnmoved},
    {"more positions than components", "00 00  06 00 0A 0A 0B 0B 0C 0C 0D 0D 0E 0E 0F 0F  00 00", "", {},
     {{10, 10}, {11, 11}, {12, 12}, {13, 13}}},
};

class SnapshotTable : public Snapshot, public ::testing::WithParamInterface<SnapshotCase> {};

TEST_P(SnapshotTable, RewiresTheRootLevel)
{
    const SnapshotCase& c = GetParam();
    CState state = ReadSnapshot(c.record);
    MessageRecorder rec;
    state.SetState(&b.Synth());
    if (*c.message)
        EXPECT_EQ(std::vector<std::string>{c.message}, rec.Texts());
    else
        EXPECT_TRUE(rec.Texts().empty());
    EXPECT_EQ(c.links, RootLinks());
    EXPECT_EQ(c.positions, Positions());
    // The old link is gone from both its connectors: every link still attached at a root
    // connector is one of the level's; the module's own level is untouched.
    EXPECT_EQ(2 * int(c.links.size()), AttachedLinks());
    EXPECT_EQ(1, module->GetSchematic()->m_links.GetSize());
}

INSTANTIATE_TEST_SUITE_P(State, SnapshotTable, ::testing::ValuesIn(kSnapshotCases));

TEST_F(Snapshot, ABuiltLinkIsAttachedAtBothEndsWithTheStoredIndicesAsItsNumbers)
{
    // A.out1 -> C.in0 while the input already has no link; C.in0 gets two links.
    CState state = ReadSnapshot("02 00 01 03 01 00 01 03 00 00  00 00  00 00");
    state.SetState(&b.Synth());
    const CLinkArray& links = b.Root()->GetSchematic()->m_links;
    ASSERT_EQ(2, links.GetSize());
    CLink* second = links.GetAt(1);
    EXPECT_EQ(0, second->m_outNumber);
    EXPECT_EQ(0, second->m_inNumber);
    EXPECT_EQ(b.Root(), second->m_pOwner);
    EXPECT_EQ(2, c->GetInput(0)->m_links.GetSize());
    EXPECT_EQ(second, c->GetInput(0)->m_links.GetAt(1));
    EXPECT_EQ(second, a->GetOutput(0)->m_links.GetAt(0));
    EXPECT_EQ(1, links.GetAt(0)->m_outNumber);
    // The new links carry values: C hears A's output 0.
    a->GetOutput(0)->Trigger();
    ASSERT_FALSE(c->m_calls.empty());
    EXPECT_EQ("Trigger() @0", c->Last());
}

TEST_F(Snapshot, MoreThanAHundredLinksAreReadPastAndAHundredBuilt)
{
    // 120 stored links A.out0 -> B.in0, then 150 positions: the record stays in step.
    std::string record = "78 00 ";
    for (int i = 0; i < 120; ++i)
        record += "01 02 00 00 ";
    record += "96 00 ";
    for (int i = 0; i < 150; ++i)
        record += "05 06 ";
    record += "00 00";
    CState state = ReadSnapshot(record.c_str());
    EXPECT_EQ(CState::kMaxEntries, state.m_linkCount);
    MessageRecorder rec;
    state.SetState(&b.Synth());
    EXPECT_TRUE(rec.Texts().empty());
    EXPECT_EQ(CState::kMaxEntries, b.Root()->GetSchematic()->m_links.GetSize());
    EXPECT_EQ(CState::kMaxEntries, bInst->GetInput(0)->m_links.GetSize());
    EXPECT_EQ((std::vector<std::pair<int, int>>{{5, 6}, {5, 6}, {5, 6}, {5, 6}}), Positions());
}

TEST_F(Snapshot, CountsSetBeyondTheArraysApplyNoMoreThanAHundred)
{
    CState state;
    state.m_linkCount = 32767;
    for (int i = 0; i < CState::kMaxEntries; ++i) {
        state.m_linkStart[i] = 1;
        state.m_linkEnd[i] = 2;
    }
    state.SetState(&b.Synth());
    EXPECT_EQ(CState::kMaxEntries, b.Root()->GetSchematic()->m_links.GetSize());
}

TEST_F(Snapshot, WithoutASynthNothingHappens)
{
    CState state = ReadSnapshot("00 00  01 00 09 09  00 00");
    MessageRecorder rec;
    state.SetState(nullptr);
    EXPECT_EQ(1, b.Root()->GetSchematic()->m_links.GetSize());
    EXPECT_EQ(kUnmoved, Positions());
    EXPECT_TRUE(rec.Texts().empty());
}

TEST_F(Snapshot, AnEmptySnapshotOnlyRemovesTheLinks)
{
    CState state;
    state.SetState(&b.Synth());
    EXPECT_EQ(0, b.Root()->GetSchematic()->m_links.GetSize());
    EXPECT_EQ(0, a->GetOutput(1)->m_links.GetSize());
    EXPECT_EQ(0, bInst->GetInput(1)->m_links.GetSize());
    EXPECT_EQ(kUnmoved, Positions());
}

TEST(SnapshotValues, GoToThePresetControlsInTheirOrderAndNoFurther)
{
    EnsureRegistered();
    SchematicBuilder b;
    // Two float preset boxes and an integer one, the second inside a module, and a plain
    // float box, which is no preset control.
    auto* first = b.Add<CInstEdit>(b.Root(), FindToolboxSymbol("EditSmallFloatPreset"));
    CInstModule* module = b.AddModule(b.Root());
    auto* plain = b.Add<CInstEdit>(b.Root(), FindToolboxSymbol("EditSmallFloat"));
    auto* second = b.Add<CInstEdit>(module, FindToolboxSymbol("EditSmallIntPreset"));
    auto* third = b.Add<CInstEdit>(b.Root(), FindToolboxSymbol("EditSmallFloatPreset"));
    ASSERT_EQ(3, b.Synth().m_presetControls.GetSize());
    plain->m_fValue = 9.0f;

    // Five values: 1.5, 2.75, -3.5, 4, 5.
    CState state = ReadSnapshot("00 00  00 00  05 00  00 00 C0 3F  00 00 30 40  00 00 60 C0  00 00 80 40  00 00 A0 40");
    MessageRecorder rec;
    state.SetState(&b.Synth());
    EXPECT_TRUE(rec.Texts().empty());
    EXPECT_EQ(1.5f, first->m_fValue);
    EXPECT_EQ(2, second->m_nValue);
    EXPECT_EQ(-3.5f, third->m_fValue);
    EXPECT_EQ(9.0f, plain->m_fValue);
}

TEST(SnapshotValues, AStopAtALinkSetsNoValue)
{
    EnsureRegistered();
    SchematicBuilder b;
    auto* box = b.Add<CInstEdit>(b.Root(), FindToolboxSymbol("EditSmallFloatPreset"));
    box->m_fValue = 7.0f;
    CState state = ReadSnapshot("01 00 09 09 00 00  00 00  01 00  00 00 C0 3F");
    MessageRecorder rec;
    state.SetState(&b.Synth());
    EXPECT_EQ(std::vector<std::string>{"CState::SetState> pStart==NULL"}, rec.Texts());
    EXPECT_EQ(7.0f, box->m_fValue);
}

} // namespace
