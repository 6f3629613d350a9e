// The component base: names, instance ids, connectors made from the type record, bounds,
// hit tests and the schematic drawing.
#include <gtest/gtest.h>

#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/ViewBase.h"
#include "engine/symbols/InputConnectorSymbol.h"
#include "engine/symbols/Float4.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"

namespace {

// Adds nothing to the base except its constructors, so the tests see the base's behaviour alone.
class CPlain : public CInst {
public:
    using CInst::CInst;
};

TEST(InstNames, TheTypeKeyIsNumberedToTheFirstFreeNameOfTheLevel)
{
    SchematicBuilder b;
    CSymbol* add = b.Record("Add", {}, {});
    CInst* first = b.Add<CPlain>(b.Root(), add);
    EXPECT_EQ(CString("Add1"), first->GetName());
    CInst* second = b.Add<CPlain>(b.Root(), add);
    CInst* third = b.Add<CPlain>(b.Root(), add);
    EXPECT_EQ(CString("Add3"), third->GetName());
    // DeleteSelected removes what carries this flag. Afterwards `second` no longer points to a
    // usable component.
    second->m_bSelected = 1;
    b.Root()->DeleteSelected();
    // Add1 and Add3 remain, so the lowest free number is 2: the gap is filled before the count
    // goes on to Add4.
    EXPECT_EQ(CString("Add2"), b.Add<CPlain>(b.Root(), add)->GetName());
}

TEST(InstNames, ANameDifferingOnlyInCaseDoesNotBlock)
{
    SchematicBuilder b;
    CSymbol* lower = b.Record("add", {}, {});
    CSymbol* upper = b.Record("Add", {}, {});
    b.Add<CPlain>(b.Root(), lower);
    // The level already holds "add1", but names are compared with case, so "Add1" is still free.
    EXPECT_EQ(CString("Add1"), b.Add<CPlain>(b.Root(), upper)->GetName());
    EXPECT_TRUE(b.Root()->IsNameInUse("add1"));
    EXPECT_FALSE(b.Root()->IsNameInUse("ADD1"));
}

TEST(InstNames, WithoutARecordTheStemIsModule)
{
    SchematicBuilder b;
    EXPECT_EQ(CString("module1"), b.Add<CPlain>(b.Root(), nullptr)->GetName());
    EXPECT_EQ(CString("module2"), b.Add<CPlain>(b.Root(), nullptr)->GetName());
}

TEST(InstNames, WithoutParentAndRecordTheProvisionalNameStays)
{
    // With no level to search and no record to take a key from, the constructor leaves its
    // starting values: the provisional name with its trailing space, and id 0.
    CPlain orphan(nullptr, nullptr, nullptr, 0, 0, 0, 0);
    EXPECT_EQ(CString("CInst::CInst "), orphan.GetName());
    EXPECT_EQ(CString("error at CInst::GetFullName()"), orphan.GetFullName());
    EXPECT_EQ(0, orphan.instId);
}

TEST(InstIds, TheSmallestFreeIdIsGivenOut)
{
    SchematicBuilder b;
    CInst* a = b.Add<CPlain>(b.Root(), nullptr);
    CInst* c = b.Add<CPlain>(b.Root(), nullptr);
    EXPECT_EQ(1, a->instId);
    EXPECT_EQ(2, c->instId);
    // Ids 1 and 4 are now taken, so the next component gets 2 and not 5.
    c->instId = 4;
    CInst* d = b.Add<CPlain>(b.Root(), nullptr);
    EXPECT_EQ(2, d->instId);
    // The new component is given 3 first and is then set to 2. With 1, 2, 2 and 4 in use, 3 is
    // free again; the duplicate 2 does no harm to the search.
    b.Add<CPlain>(b.Root(), nullptr)->instId = 2;
    EXPECT_EQ(3, b.Root()->FindFreeInstId());
}

TEST(InstIds, AllIdsTakenEndsTheSearchWithAMessage)
{
    SchematicBuilder b;
    // 256 components cover each value a BYTE can hold, 0 included.
    for (int id = 0; id < 256; ++id)
        b.Add<CPlain>(b.Root(), nullptr)->instId = BYTE(id);
    // Created after the loop, so it records only the message of the one search that fails.
    MessageRecorder rec;
    // When nothing is free the answer is 0, which is then an id already in use; the message is
    // what tells the failure.
    EXPECT_EQ(0, b.Root()->FindFreeInstId());
    EXPECT_EQ(1u, rec.Texts().size());
}

TEST(InstIds, FindInstByIdAnswersTheEarlierOfTwo)
{
    SchematicBuilder b;
    CInst* a = b.Add<CPlain>(b.Root(), nullptr);
    CInst* c = b.Add<CPlain>(b.Root(), nullptr);
    // Nothing keeps two components from carrying the same id, so the order in the level decides:
    // the one added first is found.
    a->instId = 5;
    c->instId = 5;
    EXPECT_EQ(a, b.Root()->FindInstById(5));
    EXPECT_EQ(nullptr, b.Root()->FindInstById(9));
}

TEST(InstConnectors, OnePerPinOutputsAndInputsNumberedByPosition)
{
    SchematicBuilder b;
    CSymbol* record = b.Record("Two", {"floatInput", "intInput", "stringInput"}, {"floatOutput", "intOutput"});
    DWORD before = record->m_instanceCount;
    CInst* inst = b.Add<CPlain>(b.Root(), record, 7, 9);
    ASSERT_EQ(3, inst->m_inputs.GetSize());
    ASSERT_EQ(2, inst->m_outputs.GetSize());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(i, inst->GetInput(i)->m_index);
        EXPECT_EQ(inst, inst->GetInput(i)->m_pOwner);
        // The connector points to the record's own input symbol, not to a copy. The cast brings
        // both sides to the same pointer type.
        EXPECT_EQ(record->m_inputs.GetAt(i), static_cast<CObject*>(inst->GetInput(i)->m_pSymbInput));
    }
    for (int j = 0; j < 2; ++j)
        EXPECT_EQ(j, inst->GetOutput(j)->m_index);
    EXPECT_EQ(before + 1, record->m_instanceCount);
    // An index past the end and a negative one both give null.
    EXPECT_EQ(nullptr, inst->GetInput(3));
    EXPECT_EQ(nullptr, inst->GetOutput(-1));
    // Connectors sit at the pin offsets and move with their owner.
    EXPECT_EQ(7 + 0, inst->GetInput(1)->GetX());
    EXPECT_EQ(9 + 4, inst->GetInput(1)->GetY());
    // Output 1 has offset (4, 4), so from (7, 9) it lies at (11, 13). Input 2 has offset (0, 6)
    // and lies at (7, 15).
    EXPECT_EQ(inst->GetOutput(1), inst->FindOutputAt(11, 13));
    EXPECT_EQ(inst->GetInput(2), inst->FindInputAt(7, 15));
    // One unit to the side already misses: the finder wants the exact position.
    EXPECT_EQ(nullptr, inst->FindInputAt(8, 15));
    inst->m_x = 20;
    // The position is worked out from the owner when asked, so moving the component needs no
    // update of its connectors.
    EXPECT_EQ(20, inst->GetInput(1)->GetX());
}

TEST(InstConnectors, PinPositionsAreTruncatedTowardZero)
{
    SchematicBuilder b;
    CSymbol record;
    // -1.7 becomes -1 where rounding down would give -2, and 2.9 becomes 2 where rounding to the
    // nearest would give 3.
    record.AddInput("floatInput", -1.7f, 2.9f);
    record.AddOutput("floatOutput", 3.9f, -0.5f);
    // Declared after the record it uses, so it is destroyed first.
    CPlain inst(&b.Synth(), b.Root(), &record, 0, 0, 0, 0);
    EXPECT_EQ(-1, inst.GetInput(0)->m_offsetX);
    EXPECT_EQ(2, inst.GetInput(0)->m_offsetY);
    EXPECT_EQ(3, inst.GetOutput(0)->m_offsetX);
    EXPECT_EQ(0, inst.GetOutput(0)->m_offsetY);
}

TEST(InstConnectors, OwnerTagReachesEveryOutput)
{
    SchematicBuilder b;
    CSymbol* record = b.Record("T", {}, {"floatOutput", "floatOutput"});
    CInst* inst = b.Add<CPlain>(b.Root(), record);
    int tag = 0;
    // The address of a local serves as a value that nothing else in the test can have.
    inst->SetOwnerTag(&tag);
    EXPECT_EQ(&tag, inst->m_ownerTag);
    EXPECT_EQ(&tag, inst->GetOutput(1)->m_ownerTag);
}

TEST(InstBounds, ComeFromTheShapesOrAreMinusOne)
{
    SchematicBuilder b;
    CSymbol* record = b.Record("Box", {}, {});
    record->AddFilledRect(1.0f, -2.0f, 4.0f, 5.0f, CFloat4(255, 0, 0, 0), 0);
    CInst* inst = b.Add<CPlain>(b.Root(), record, 10, 10);
    EXPECT_EQ(10 + record->GetShapesLeft(), inst->GetLeft());
    EXPECT_EQ(10 + record->GetShapesBottom(), inst->GetBottom());
    CInst* bare = b.Add<CPlain>(b.Root(), nullptr);
    // Without a record there are no shapes to measure, and the position is not added to the -1.
    EXPECT_EQ(-1, bare->GetLeft());
    EXPECT_EQ(-1, bare->GetBottom());
}

TEST(InstHitTests, SymbolAndFrontBox)
{
    SchematicBuilder b;
    CSymbol* record = b.Record("Box", {}, {});
    record->SetExtent(0.0f, 0.0f, 4.0f, 2.0f);
    CInst* inst = b.Add<CPlain>(b.Root(), record, 5, 5);
    // The box spans 4 by 2 units from (5, 5). At scale 10 that is x 50 to 90 and y 50 to 70, with
    // the edges included: 90 hits and 91 misses.
    EXPECT_TRUE(inst->HitTestSymbol(50, 50, 10));
    EXPECT_TRUE(inst->HitTestSymbol(90, 70, 10));
    EXPECT_FALSE(inst->HitTestSymbol(91, 70, 10));
    EXPECT_EQ(inst, b.Root()->FindInstAt(60, 60, 10));
    EXPECT_FALSE(b.Add<CPlain>(b.Root(), nullptr)->HitTestSymbol(0, 0, 10));
    // A front box of size 0 is the single point of its position.
    inst->m_frontX = 3;
    inst->m_frontY = 4;
    // The front position (3, 4) at scale 10 is the point (30, 40).
    EXPECT_EQ(inst, inst->FindPanelInstAt(30, 40, 10));
    EXPECT_EQ(nullptr, inst->FindPanelInstAt(31, 40, 10));
    EXPECT_EQ(nullptr, inst->FindPanelInstAt(30, 39, 10));
}

TEST(InstEditor, HoverButtonsAndSelection)
{
    SchematicBuilder b;
    CInst* inst = b.Add<CPlain>(b.Root(), nullptr);
    EXPECT_EQ(2, inst->GetEditKind());
    EXPECT_EQ(1, inst->MapEditCode(0));
    EXPECT_EQ(2, inst->MapEditCode(1));
    EXPECT_EQ(0, inst->MapEditCode(2));
    EXPECT_EQ(0, inst->MapEditCode(7));
    EXPECT_TRUE(inst->ToggleSelected());
    EXPECT_FALSE(inst->ToggleSelected());
    int px = 9, py = 5;
    EXPECT_EQ(inst, inst->HitTestListBounds(px, py));
    px = 8;
    // At y 5 the hit area begins between x 8 and x 9.
    EXPECT_EQ(nullptr, inst->HitTestListBounds(px, py));
}

TEST(InstRecord, TheGenericRecordRoundTrips)
{
    SchematicBuilder b;
    CInst* inst = b.Add<CPlain>(b.Root(), nullptr, 12, 34);
    inst->instId = 77;
    inst->m_caption = "a caption";
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        inst->SaveGenericRecord(ar, 123);
    }
    // The code passed in comes first as two bytes, then 1 and 0, the x and y position, the id, and
    // the caption's length 9 followed by its characters without a closing zero: 8 + 9 = 17 bytes.
    const BYTE expected[] = {123, 0, 1, 0, 12, 34, 77, 9, 'a', ' ', 'c', 'a', 'p', 't', 'i', 'o', 'n'};
    ASSERT_EQ(sizeof expected, size_t(file.GetLength()));
    EXPECT_EQ(0, memcmp(expected, file.GetData(), sizeof expected));
    // The loader expects the archive just past the two-byte code, so those bytes are left out
    // here.
    CMemFile in(file.GetData() + 2, UINT(file.GetLength() - 2));
    CArchive ar(&in, CArchive::load);
    CPlain copy(&b.Synth(), b.Root(), nullptr, 0, 0, 0, 0);
    copy.LoadGenericRecord(ar);
    // The copy was built at (0, 0) with an id and an empty place of its own, so matching values
    // can only come from the record.
    EXPECT_EQ(12, copy.m_x);
    EXPECT_EQ(34, copy.m_y);
    EXPECT_EQ(77, copy.instId);
    EXPECT_EQ(CString("a caption"), copy.m_caption);
}

TEST(InstRecord, ADefaultWriterWritesOneZeroWord)
{
    SchematicBuilder b;
    CInst* inst = b.Add<CPlain>(b.Root(), nullptr);
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    inst->SaveBin(ar);
    ASSERT_EQ(2u, file.GetLength());
    EXPECT_EQ(0, file.GetData()[0]);
    EXPECT_EQ(0, file.GetData()[1]);
}

// ---- Drawing into the schematic view ----

class InstDrawing : public ::testing::Test {
protected:
    // A fixture member outlives the locals of the test body, so the session is still open when the
    // canvases are destroyed.
    GdiplusSession gdiplus;
};

TEST_F(InstDrawing, OnlyAViewNamedSchShowsTheBox)
{
    // Without a running session nothing would be painted, and the check for an untouched canvas
    // would pass for the wrong reason.
    ASSERT_TRUE(gdiplus.Started());
    SchematicBuilder b;
    CSymbol* record = b.Record("Red", {"floatInput"}, {"floatOutput"});
    record->AddFilledRect(0.0f, 0.0f, 4.0f, 4.0f, CFloat4(255, 255, 0, 0), 0);
    CInst* inst = b.Add<CPlain>(b.Root(), record, 2, 2);
    CViewBase view;
    TestCanvas other(100, 100, 0xFFFFFFFF);
    view.m_viewName = "front";
    // Selected on purpose: a view with another name must not show a selection mark either, so not
    // one pixel may change.
    inst->m_bSelected = 1;
    inst->Draw(&view, other.Graphics(), 10);
    EXPECT_EQ(0, other.CountDiffering(0, 0, 100, 100, 0xFFFFFFFF, 0));
    TestCanvas sch(100, 100, 0xFFFFFFFF);
    view.m_viewName = "sch";
    inst->m_bSelected = 0;
    inst->Draw(&view, sch.Graphics(), 10);
    // From (2, 2) the 4-unit square covers pixels 20 to 60 at scale 10, so (40, 40) is its centre
    // and (5, 5) is outside.
    EXPECT_TRUE(PixelNear(sch, 40, 40, 0xFFFF0000, 16));
    EXPECT_TRUE(PixelNear(sch, 5, 5, 0xFFFFFFFF, 16));
}

}
