// A module's ModStart case by case: the properties its named settings set, what it sends
// down its output, what it answers, the module's front hit test through it by view, and
// the records of ModStart, Dev and Props.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include "catalogue/Factory.h"
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Schematic.h"
#include "engine/ViewBase.h"
#include "frontpanel/InstDev.h"
#include "frontpanel/InstModStart.h"
#include "frontpanel/InstProps.h"
#include "tests/frontpanel/RecordBytes.h"
#include "tests/support/ComponentRecord.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/SchematicBuilder.h"
#include "tests/support/StreamFixtures.h"

namespace {

// Builds a ModStart inside the module and makes it the module's registered one. Its record
// declares a single output, index 0, which is the one the tests link their probes to.
CInstModStart* AddStart(SchematicBuilder& b, CInstModule* module)
{
    auto* start = b.Add<CInstModStart>(
        module, b.Record("ModStart", {"paramInput", "triggerInput", "triggerInput"}, {"modOutput"}));
    // Set by hand because the module's front hit test goes through this pointer. While it is null
    // the module is not hit at any point, as the test without a ModStart shows.
    module->m_pModStart = start;
    return start;
}

// A module-view probe below a ModStart: it records what reaches it and adds the 2 x 2 grid
// square at the point it is given to the hit path, in pixels.
class CHitSquare : public CRecordingInst {
public:
    using CRecordingInst::CRecordingInst;
    void HitTestRight(float x, float y, int zoom, CString viewName, Gdiplus::GraphicsPath* path, int index) override
    {
        // The base class records the call first, so m_calls holds what was sent as well as the
        // path holding the square.
        CRecordingInst::HitTestRight(x, y, zoom, viewName, path, index);
        // The incoming point is in grid units and the path in pixels, hence the factor zoom. For
        // (30, 40) at zoom 10 the square covers x 300 to 320 and y 400 to 420, so pixel (305, 405)
        // is inside it and (335, 405) is not.
        path->AddRectangle(Gdiplus::RectF(x * zoom, y * zoom, 2.0f * zoom, 2.0f * zoom));
    }
};

// One row of the settings table: the name and value text given to SetNamedValue, a reader for the
// property it should change, and the value expected there afterwards.
struct Setting {
    const char* name;
    const char* value;
    // Readers return double so that byte, integer and float properties fit one table. The
    // fractions used, such as 0.125 and -2.25, are exact in binary, so comparing them with
    // EXPECT_EQ is sound.
    std::function<double(CInstModule&)> field;
    double expected;
};

TEST(ModStartCases, EachNamedSettingSetsItsPropertyFromTheValueText)
{
    // The front position is kept in a byte, so values wrap: 300 is read back as 300 - 256 = 44 and
    // -1 as 255. A fraction is cut off, as 12.9 gives 12.
    auto frontX = [](CInstModule& m) { return double(m.m_frontX); };
    auto frontY = [](CInstModule& m) { return double(m.m_frontY); };
    // The inner lambda must capture i by value, as it is called from the table long after box(i)
    // has returned. The same holds for frontBox and hitBox.
    auto box = [](int i) { return [i](CInstModule& m) { return double(m.m_box[i]); }; };
    // This box keeps fractions, while m_box and m_schHitBox cut them toward zero: "-4.9" becomes
    // -4 there and "2.5" becomes 2.
    auto frontBox = [](int i) { return [i](CInstModule& m) { return double(m.m_frontBox[i]); }; };
    auto hitBox = [](int i) { return [i](CInstModule& m) { return double(m.m_schHitBox[i]); }; };
    // Only the exact text "test" turns the mode on. Another case, a trailing space or an empty
    // value turns it off.
    auto mode = [](CInstModule& m) { return double(m.m_bTestMode); };
    const Setting rows[] = {
        {"frontx", "300", frontX, 44},     {"frontx", "-1", frontX, 255},   {"frontx", "12.9", frontX, 12},
        {"fronty", "7", frontY, 7},        {"fronty", "abc", frontY, 0},    {"fronty", "5xyz", frontY, 5},
        {"bbfrontx", "1.5", frontBox(0), 1.5}, {"bbfronty", "-2.25", frontBox(1), -2.25},
        {"bbfrontw", "3", frontBox(2), 3}, {"bbfronth", "0.125", frontBox(3), 0.125},
        {"bbschx", "4.9", hitBox(0), 4},   {"bbschy", "-4.9", hitBox(1), -4}, {"bbschw", "6", hitBox(2), 6},
        {"bbschh", "x", hitBox(3), 0},     {"rx", "-3", box(0), -3},        {"ry", "2.5", box(1), 2},
        {"rw", "7.9", box(2), 7},          {"rh", "9", box(3), 9},          {"mode", "test", mode, 1},
        {"mode", "Test", mode, 0},         {"mode", "test ", mode, 0},      {"mode", "", mode, 0},
    };
    for (const Setting& row : rows) {
        // Each row gets its own schematic and module, so a property set by one row cannot satisfy
        // another.
        SchematicBuilder b;
        CInstModule* module = b.AddModule(b.Root(), 3, 3);
        CInstModStart* start = AddStart(b, module);
        // These three start at values the failing texts must overwrite. Without them the rows that
        // expect 0, such as fronty "abc", bbschh "x" or mode "Test", would also pass if
        // SetNamedValue did nothing.
        module->m_bTestMode = 1;
        module->m_frontY = 99;
        module->m_schHitBox[3] = 99;
        start->SetNamedValue(row.name, row.value, 0, 0);
        EXPECT_EQ(row.expected, row.field(*module)) << row.name << " = \"" << row.value << "\"";
    }
}

// Name matching is exact: it respects case and takes no prefix, no suffix and no added character.
// "front" is the start of a known name, "w" the end of one, and "frontx " differs by one space.
TEST(ModStartCases, NamesOutsideTheTableOrInAnotherCaseChangeNothing)
{
    const char* names[] = {"FRONTX", "front", "frontx ", "w", "", "bbfront", "modes"};
    for (const char* name : names) {
        SchematicBuilder b;
        CInstModule* module = b.AddModule(b.Root(), 3, 3);
        CInstModStart* start = AddStart(b, module);
        // The text "5" differs from the starting value of every numeric property checked below, so
        // a name wrongly taken for one of those settings would show.
        start->SetNamedValue(name, "5", 0, 0);
        EXPECT_EQ(0, module->m_frontX) << name;
        EXPECT_EQ(0, module->m_frontY) << name;
        // The box a new module starts with, which is not all zeros like the other two boxes.
        const int box[4] = {-1, 0, 6, 6};
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(box[i], module->m_box[i]) << name;
            EXPECT_EQ(0.0f, module->m_frontBox[i]) << name;
            EXPECT_EQ(0, module->m_schHitBox[i]) << name;
        }
        EXPECT_EQ(0, module->m_bTestMode) << name;
    }
}

// What reaches the component below the ModStart's output for each operation.
struct Passed {
    const char* what;
    std::function<void(CInstModStart&)> call;
    // The start of the one call expected below the output. An empty string means that nothing may
    // arrive.
    std::string expected;
};

TEST(ModStartCases, WhatItSendsDownItsOutput)
{
    const Passed rows[] = {
        {"SetNamedValue2", [](CInstModStart& s) { s.SetNamedValue2("frontx", 0.5f, 0, 0); },
         "SetNamedValue(\"frontx\",\"135.000000\","},
        {"SetNamedValue2 negative", [](CInstModStart& s) { s.SetNamedValue2("rw", -1.0f, 0, 0); },
         "SetNamedValue(\"rw\",\"-270.000000\","},
        {"SetString", [](CInstModStart& s) { s.SetString("dropped", 0, 0); }, "Trigger() @0"},
        {"ModViewHook", [](CInstModStart& s) { s.ModViewHook(1, 2, 3, 4); }, "ModViewRight(1,2,3,4) @0"},
        {"TriggerId 0", [](CInstModStart& s) { s.TriggerId(nullptr, 1, 0); }, ""},
    };
    for (const Passed& row : rows) {
        SchematicBuilder b;
        CInstModule* module = b.AddModule(b.Root(), 3, 3);
        CInstModStart* start = AddStart(b, module);
        auto* below = b.Add<CRecordingInst>(module, b.Record("Below", {"modInput"}, {}));
        b.Link(start, 0, below, 0);
        row.call(*start);
        if (row.expected.empty()) {
            // The streamed text is evaluated only when the check fails, so Last() is asked only
            // when there is a call to show.
            EXPECT_TRUE(below->m_calls.empty()) << row.what << ": " << below->Last();
        } else {
            ASSERT_EQ(1u, below->m_calls.size()) << row.what;
            // Comparing the result of find with 0 demands that the call begins with the expected
            // text. The arguments after that prefix are left open.
            EXPECT_EQ(0u, below->m_calls[0].find(row.expected)) << row.what << ": " << below->m_calls[0];
        }
    }
}

TEST(ModStartCases, ItAnswersItsModulesFrontPositionOnlyAtOutputsOneAndTwo)
{
    SchematicBuilder b;
    CInstModule* module = b.AddModule(b.Root(), 3, 3);
    // Two different numbers, so that an exchange of the x and y outputs would be noticed.
    module->m_frontX = 17;
    module->m_frontY = 23;
    CInstModStart* start = AddStart(b, module);
    EXPECT_EQ(0.0f, start->GetFloat(1, 0));
    EXPECT_EQ(17.0f, start->GetFloat(1, 1));
    EXPECT_EQ(23.0f, start->GetFloat(1, 2));
    EXPECT_EQ(0.0f, start->GetFloat(1, 3));
    // The string answer is empty both before and after SetString, so the text passed in is not
    // kept for readers.
    EXPECT_EQ(CString(""), start->GetString(0));
    start->SetString("text", 0, 0);
    EXPECT_EQ(CString(""), start->GetString(0));
    // Through a link the reader sees output 0: 0.0.
    auto* reader = b.Add<CRecordingInst>(module, b.Record("Reader", {"modInput"}, {}));
    b.Link(start, 0, reader, 0);
    EXPECT_EQ(0.0f, reader->GetInput(0)->GetFloat(5));
}

// The module's front hit test by view: the view's name, the point asked (pixels at zoom
// 10), whether it hits, and the point the ModStart sends down ("" for nothing sent).
struct HitCase {
    const char* view;
    int px;
    int py;
    bool hit;
    const char* sent;
};

TEST(ModStartCases, TheModuleIsHitWhereItsModuleViewsPutTheirAreasForThatView)
{
    // The session comes first so that GDI+ is running before any canvas or path is made, and is
    // shut down after they are gone.
    GdiplusSession gdiplus;
    // The module at grid (30, 40) with front position (5, 6), inside an outer module at
    // front (2, 1): its absolute front position is (7, 7).
    const HitCase rows[] = {
        {"sch", 305, 405, true, "HitTestRight(30,40,10,\"sch\","},
        {"sch", 335, 405, false, "HitTestRight(30,40,10,\"sch\","},
        {"front", 75, 75, true, "HitTestRight(7,7,10,\"front\","},
        {"front", 55, 65, false, "HitTestRight(7,7,10,\"front\","},
        {"other", 305, 405, false, ""},
        {"other", 75, 75, false, ""},
    };
    for (const HitCase& row : rows) {
        SchematicBuilder b;
        CInstModule* outer = b.AddModule(b.Root(), 1, 1);
        // The outer module's front position is added to the inner one: (2, 1) + (5, 6) = (7, 7),
        // so the square covers pixels 70 to 90 both ways. Pixel (55, 65) would hit a square at (5,
        // 6) and therefore fails if the outer offset is forgotten.
        outer->m_frontX = 2;
        outer->m_frontY = 1;
        CInstModule* module = b.AddModule(outer, 30, 40);
        module->m_frontX = 5;
        module->m_frontY = 6;
        CInstModStart* start = AddStart(b, module);
        auto* square = b.Add<CHitSquare>(module, b.Record("ModView", {"modInput"}, {}));
        b.Link(start, 0, square, 0);
        CViewBase view;
        // The view's name alone chooses the position sent down: "sch" takes the grid position,
        // "front" the absolute front position, and "other" sends nothing, which leaves no area to
        // hit.
        view.m_viewName = row.view;
        TestCanvas canvas(8, 8);
        EXPECT_EQ(row.hit, module->HitTestFront(&view, canvas.Graphics(), row.px, row.py, 10))
            << row.view << " " << row.px << "," << row.py;
        if (*row.sent) {
            // The calls are counted before FindModuleAt below, since that search may reach the
            // square a second time.
            ASSERT_EQ(1u, square->m_calls.size()) << row.view;
            EXPECT_EQ(0u, square->m_calls[0].find(row.sent)) << square->m_calls[0];
        } else {
            EXPECT_TRUE(square->m_calls.empty()) << row.view << ": " << square->Last();
        }
        // The outer module must find the inner one at exactly the points where the inner one's own
        // hit test succeeds, and must return null elsewhere.
        EXPECT_EQ(row.hit ? module : nullptr, outer->FindModuleAt(&view, canvas.Graphics(), row.px, row.py, 10))
            << row.view;
    }
}

TEST(ModStartCases, AModuleWithoutAModStartIsNeverHit)
{
    GdiplusSession gdiplus;
    SchematicBuilder b;
    // The module sits at grid (0, 0), so the points asked, (0.1, 0.1) and (3, 3) in grid units,
    // lie close to its own position. Being near is not enough without a ModStart.
    CInstModule* module = b.AddModule(b.Root(), 0, 0);
    CViewBase view;
    TestCanvas canvas(8, 8);
    for (const char* name : {"sch", "front"}) {
        view.m_viewName = name;
        EXPECT_FALSE(module->HitTestFront(&view, canvas.Graphics(), 1, 1, 10)) << name;
        EXPECT_FALSE(module->HitTestFront(&view, canvas.Graphics(), 30, 30, 10)) << name;
    }
}

// A component type under test: its record key for messages, the type id expected in the saved
// bytes, and a maker that puts one into a module.
struct MarkerRecord {
    const char* key;
    WORD typeId;
    std::function<CInst*(SchematicBuilder&, CInstModule*)> make;
};

TEST(ModStartCases, TheThreeRecordsAreTheGenericHeaderWithTheirTypeIds)
{
    const MarkerRecord rows[] = {
        {"ModStart", 4, [](SchematicBuilder& b, CInstModule* m) -> CInst* { return AddStart(b, m); }},
        {"Dev", 285, [](SchematicBuilder& b, CInstModule* m) -> CInst* {
             return b.Add<CInstDev>(m, b.Record("Dev", {}, {}));
         }},
        {"Props", 286, [](SchematicBuilder& b, CInstModule* m) -> CInst* {
             return b.Add<CInstProps>(m, b.Record("Props", {}, {"triggerOutput"}));
         }},
    };
    for (const MarkerRecord& row : rows) {
        SchematicBuilder b;
        CInstModule* module = b.AddModule(b.Root(), 0, 0);
        CInst* inst = row.make(b, module);
        inst->m_x = 12;
        inst->m_y = 34;
        inst->m_caption = "cap";
        // Layout of the record: type id low byte first, version as two bytes, x, y, the instance
        // id, then the caption behind its length. For 285 the first two bytes are 29 and 1, as 256
        // + 29 = 285.
        const Bytes expected = {BYTE(row.typeId), BYTE(row.typeId >> 8), 1, 0, 12, 34, inst->instId, 3, 'c', 'a', 'p'};
        const Bytes written = SaveRecord(*inst);
        EXPECT_EQ(expected, written) << row.key;
        // Read back by the generic reader, any version accepted.
        Bytes other = written;
        // Byte 2 is the low byte of the version and byte 4 is x. The load must accept version 7
        // and still take the new x of 56 and the caption.
        other[2] = 7;
        other[4] = 56;
        EXPECT_EQ(0u, LoadComponentRecord(*inst, other)) << row.key;
        EXPECT_EQ(56, inst->m_x) << row.key;
        EXPECT_EQ(CString("cap"), inst->m_caption) << row.key;
    }
}

TEST(ModStartCases, DevAndPropsLeaveTheirModuleOnlyWhenTheyAreItsRegisteredOne)
{
    SchematicBuilder b;
    CInstModule* module = b.AddModule(b.Root(), 0, 0);
    // Made outside the level, as the test deletes them itself.
    auto* first = new CInstDev(&b.Synth(), module, nullptr, 0, 0, 0, 0);
    auto* second = new CInstDev(&b.Synth(), module, nullptr, 0, 0, 0, 0);
    // Only the second Dev is registered. Deleting the first must leave the pointer alone, while
    // deleting the second must clear it, or the module would keep a pointer to freed memory.
    module->m_pDev = second;
    delete first;
    EXPECT_EQ(second, module->m_pDev);
    delete second;
    EXPECT_EQ(nullptr, module->m_pDev);

    // One Props per module, made only inside a module. A second Props record of a level is
    // still made, so that the level reads on, but the module keeps its first.
    TableRecord(286);
    CInst* props = CreateComponentById(&b.Synth(), module, 286, 0, 0);
    ASSERT_NE(nullptr, props);
    EXPECT_EQ(props, module->m_pProps);
    CInst* secondProps = CreateComponentById(&b.Synth(), module, 286, 0, 0);
    EXPECT_EQ(props, module->m_pProps);
    // The unregistered Props goes first, to show that its destructor does not clear a pointer that
    // belongs to the other one.
    delete secondProps;
    EXPECT_EQ(props, module->m_pProps);
    EXPECT_EQ(nullptr, CreateComponentById(&b.Synth(), nullptr, 286, 0, 0));
    delete props;
    EXPECT_EQ(nullptr, module->m_pProps);
    // With the registered Props deleted, the module accepts a new one.
    CInst* again = CreateComponentById(&b.Synth(), module, 286, 0, 0);
    EXPECT_NE(nullptr, again);
    delete again;
}

TEST(ModStartCases, DeletedInTheEditorItLeavesItsModuleNeverHitAgain)
{
    GdiplusSession gdiplus;
    SchematicBuilder b;
    CInstModule* module = b.AddModule(b.Root(), 30, 40);
    CInstModStart* start = AddStart(b, module);
    auto* square = b.Add<CHitSquare>(module, b.Record("ModView", {"modInput"}, {}));
    b.Link(start, 0, square, 0);
    CViewBase view;
    view.m_viewName = "sch";
    TestCanvas canvas(8, 8);
    // Shows that the point hits while the ModStart exists. Without this the final check could pass
    // for another reason.
    ASSERT_TRUE(module->HitTestFront(&view, canvas.Graphics(), 305, 405, 10));
    start->m_bSelected = 1;
    // This deletes the selected ModStart, so start must not be used afterwards. The checks below
    // look only at the module and the square.
    module->DeleteSelected();
    EXPECT_EQ(nullptr, module->m_pModStart);
    EXPECT_EQ(0, square->GetInput(0)->GetLinkCount()) << "its link went with it";
    EXPECT_FALSE(module->HitTestFront(&view, canvas.Graphics(), 305, 405, 10));
}

}  // namespace
