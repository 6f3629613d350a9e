// A module's own panel: the settings its ModStart takes, the redraws its triggers ask for
// by level, the partial redraw of its ModStart2 into the module's box on the window, and
// ModViews passing view events on by the view its caption names.
#include <gtest/gtest.h>
#include <windows.h>
#include <functional>
#include <string>
#include <thread>
#include "engine/InstModule.h"
#include "engine/codegen/EngineMutex.h"
#include "frontpanel/InstCustomView.h"
#include "frontpanel/InstModStart.h"
#include "frontpanel/InstModStart2.h"
#include "frontpanel/InstModViews.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/support/ChainElements.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/RecordingInst.h"

namespace {

CInstModStart* AddModStart(SchematicBuilder& b, CInstModule* module)
{
    auto* start = b.Add<CInstModStart>(module, b.Record("ModStart", {"paramInput", "triggerInput", "triggerInput"}, {"modOutput"}));
    module->m_pModStart = start;
    return start;
}

CRecordingInst* AddSink(SchematicBuilder& b, CInst* from)
{
    auto* sink = b.Add<CRecordingInst>(from->m_pParent, b.Record("Sink", {"modviewInput"}, {}));
    b.Link(from, 0, sink, 0);
    return sink;
}

TEST(ModStart, NamedSettingsSetTheModulesPropertiesFromTheirValueText)
{
    SchematicBuilder b;
    CInstModule* module = b.AddModule(b.Root(), 4, 4);
    CInstModStart* start = AddModStart(b, module);
    struct Row {
        const char* name;
        const char* value;
        float (*read)(CInstModule&);
        float expected;
    };
    const Row rows[] = {
        {"frontx", "300", [](CInstModule& m) { return float(m.m_frontX); }, 44.0f}, // the low 8 bits
        {"fronty", "-1", [](CInstModule& m) { return float(m.m_frontY); }, 255.0f},
        {"bbfrontx", "1.25", [](CInstModule& m) { return m.m_frontBox[0]; }, 1.25f},
        {"bbfronth", "7.5", [](CInstModule& m) { return m.m_frontBox[3]; }, 7.5f},
        {"bbschy", "-3.7", [](CInstModule& m) { return float(m.m_schHitBox[1]); }, -3.0f},
        {"bbschw", "12", [](CInstModule& m) { return float(m.m_schHitBox[2]); }, 12.0f},
        {"rw", "7.9", [](CInstModule& m) { return float(m.m_box[2]); }, 7.0f},
        {"rx", "abc", [](CInstModule& m) { return float(m.m_box[0]); }, 0.0f},   // no number reads 0
        {"rh", "5 units", [](CInstModule& m) { return float(m.m_box[3]); }, 5.0f}, // a leading number
        {"mode", "test", [](CInstModule& m) { return float(m.m_bTestMode); }, 1.0f},
        {"mode", "Test", [](CInstModule& m) { return float(m.m_bTestMode); }, 0.0f}, // case counts
    };
    for (const Row& row : rows) {
        start->SetNamedValue(row.name, row.value, 0, 0);
        EXPECT_EQ(row.expected, row.read(*module)) << row.name << " " << row.value;
    }
    // Other names change nothing.
    const int box[4] = {module->m_box[0], module->m_box[1], module->m_box[2], module->m_box[3]};
    for (const char* name : {"RW", "r", "frontz", ""})
        start->SetNamedValue(name, "99", 0, 0);
    EXPECT_TRUE(std::equal(box, box + 4, module->m_box));
    EXPECT_EQ(44, module->m_frontX);
}

TEST(ModStart, PassesSettingsAsTextTriggersOnTextAndAnswersItsFields)
{
    SchematicBuilder b;
    CInstModule* module = b.AddModule(b.Root(), 4, 4);
    CInstModStart* start = AddModStart(b, module);
    CRecordingInst* sink = AddSink(b, start);
    start->SetNamedValue2("frontx", 0.5f, 0, 0);
    ASSERT_EQ(1u, sink->m_calls.size());
    EXPECT_EQ(0u, sink->Last().find("SetNamedValue(\"frontx\",\"135.000000\","));
    start->SetString("ignored", 0, 0);
    EXPECT_EQ("Trigger() @0", sink->Last());
    module->m_frontX = 7;
    module->m_frontY = 9;
    EXPECT_EQ(7.0f, start->GetFloat(1, 1));
    EXPECT_EQ(9.0f, start->GetFloat(1, 2));
    EXPECT_EQ(0.0f, start->GetFloat(1, 0));
    EXPECT_EQ("", std::string(start->GetString(0)));
    start->ModViewHook(1, 2, 3, 4);
    EXPECT_EQ("ModViewRight(1,2,3,4) @0", sink->Last());
    start->m_caption = "Env";
    int depth = 1;
    EXPECT_EQ("  <ModStart name=\"" + std::string(start->GetName()) + "\" caption=\"Env\" x=\"0\" y=\"0\" />\n",
              std::string(start->WriteXmlText(depth)));
}

// Root -> outer -> inner -> deepest, each module with a panel start whose chain ends in a
// probe, and a ModStart in each, with the editor open on the visible host window.
struct Levels {
    Levels()
    {
        SchematicBuilder& b = rig.Builder();
        outer = b.AddModule(b.Root(), 20, 12);
        inner = b.AddModule(outer, 5, 5);
        deepest = b.AddModule(inner, 3, 3);
        for (CInstModule* m : {outer, inner, deepest}) {
            m->m_pPanelStart = b.Add<CInstModStart2>(m, b.Record("ModStart2", {"areaInput"}, {"modviewOutput", "stringOutput", "modOutput"}));
            chains.push_back(AddSink(b, m->m_pPanelStart));
            starts.push_back(AddModStart(b, m));
        }
        editor = rig.MakeEditor();
        // A hidden window collects no update region.
        editor->open(SharedVisibleHostWindow());
    }
    size_t Draws(int level) const { return chains[level]->m_calls.size(); }
    EditorRig rig;
    CInstModule* outer;
    CInstModule* inner;
    CInstModule* deepest;
    std::vector<CRecordingInst*> chains;
    std::vector<CInstModStart*> starts;
    CVstEditor* editor;
};

TEST(ModStart, ARedrawTriggerDrawsTheModuleOrItsParentWhenTheirLevelIsShown)
{
    GdiplusSession gdiplus;
    Levels t;
    CSynth& synth = t.rig.Synth();
    struct Row {
        CInstModule* shown;
        int trigger; // the level whose ModStart fires: 0 outer, 1 inner, 2 deepest
        int drawn;   // the level whose panel draws, -1 none
    };
    const Row rows[] = {
        {synth.m_pRoot, 0, 0},  // the module's own level is shown
        {t.outer, 1, 1},
        {synth.m_pRoot, 1, 0},  // one level up: the parent's box
        {t.outer, 2, 1},
        {synth.m_pRoot, 2, -1}, // two levels up: nothing
        {t.inner, 0, -1},       // a level below
    };
    for (const Row& row : rows) {
        synth.m_pViewModule = row.shown;
        const size_t before[3] = {t.Draws(0), t.Draws(1), t.Draws(2)};
        t.starts[row.trigger]->TriggerId(nullptr, 1, CInstModStart::kSchematicRedrawInput);
        for (int level = 0; level < 3; ++level)
            EXPECT_EQ(before[level] + (level == row.drawn ? 1 : 0), t.Draws(level))
                << "trigger " << row.trigger << " level " << level;
    }
    // The front-view trigger draws nothing on the schematic window, nor does input 0.
    synth.m_pViewModule = synth.m_pRoot;
    const size_t drawn = t.Draws(0);
    t.starts[0]->TriggerId(nullptr, 1, CInstModStart::kFrontRedrawInput);
    t.starts[0]->TriggerId(nullptr, 1, 0);
    EXPECT_EQ(drawn, t.Draws(0));

    // In panel mode the window shows the front panel, which no module box covers.
    CInstCustomView panel(&synth, synth.m_pRoot, nullptr, 0, 0, 0, 0);
    synth.m_pVstView = &panel;
    t.starts[0]->TriggerId(nullptr, 1, CInstModStart::kSchematicRedrawInput);
    EXPECT_EQ(drawn, t.Draws(0));
    synth.m_pVstView = nullptr;

    // On another thread the window is invalidated for its next paint instead.
    ValidateRect(t.editor->m_pWnd->m_hWnd, nullptr);
    const size_t before = t.Draws(0);
    std::thread audio([&] { t.starts[0]->TriggerId(nullptr, 1, CInstModStart::kSchematicRedrawInput); });
    audio.join();
    EXPECT_EQ(before, t.Draws(0));
    EXPECT_TRUE(GetUpdateRect(t.editor->m_pWnd->m_hWnd, nullptr, FALSE));
}

// On the window's thread with the engine lock held (a host parameter's event), a module's
// box is left to the window's next paint as it is from another thread: the ModStart's
// trigger and a redraw that its panel's chain asks for both invalidate, and draw nothing.
TEST(ModStart, RedrawsWithTheEngineLockHeldOnTheWindowsThreadWaitForItsNextPaint)
{
    GdiplusSession gdiplus;
    Levels t;
    CSynth& synth = t.rig.Synth();
    synth.m_pViewModule = synth.m_pRoot;
    HWND window = t.editor->m_pWnd->m_hWnd;
    struct Row {
        const char* what;
        std::function<void()> ask;
    };
    const Row rows[] = {
        {"the ModStart's trigger", [&] { t.starts[0]->TriggerId(nullptr, 1, CInstModStart::kSchematicRedrawInput); }},
        {"the panel chain's redraw",
         [&] {
             Gdiplus::Region region(Gdiplus::RectF(0.0f, 0.0f, 2.0f, 2.0f));
             t.outer->m_pPanelStart->RedrawAreaLeft(&region, 0);
         }},
    };
    for (const Row& row : rows) {
        ValidateRect(window, nullptr);
        const size_t before = t.Draws(0);
        {
            CSingleLock lock(&EngineMutex, true);
            row.ask();
        }
        EXPECT_EQ(before, t.Draws(0)) << row.what;
        EXPECT_TRUE(GetUpdateRect(window, nullptr, FALSE)) << row.what;
    }
}

TEST(ModStart, WithoutAnEditorWindowTriggersDoNothing)
{
    SchematicBuilder b;
    CInstModule* module = b.AddModule(b.Root(), 4, 4);
    CInstModStart* start = AddModStart(b, module);
    start->TriggerId(nullptr, 1, CInstModStart::kSchematicRedrawInput);
    start->TriggerId(nullptr, 1, CInstModStart::kFrontRedrawInput);
    CInstModStart* rootStart = AddModStart(b, b.Root());
    rootStart->TriggerId(nullptr, 1, CInstModStart::kSchematicRedrawInput);
}

// A module at (10, 5) at zoom 8; its panel element asks for (1, 1, 2, 2): the bitmap is
// (6, 6, 21, 21) in panel pixels, copied onto the window at (86, 46).
TEST(ModStart2, ARedrawDrawsThatPartOfTheModulesBoxOnTheWindow)
{
    GdiplusSession gdiplus;
    EditorRig rig;
    SchematicBuilder& b = rig.Builder();
    CInstModule* module = b.AddModule(b.Root(), 10, 5);
    auto* start = b.Add<CInstModStart2>(module, b.Record("ModStart2", {"areaInput"}, {"modviewOutput", "stringOutput", "modOutput"}));
    module->m_pPanelStart = start;
    ChainJournal journal;
    auto* element = b.Add<CRecordingElement>(module, b.Record("Element", {"modviewInput"}, {"modviewOutput"}));
    element->m_label = "E";
    element->m_pJournal = &journal;
    element->m_fill = 0xFF20A040;
    const float area[4] = {1.0f, 1.0f, 2.0f, 2.0f};
    std::copy(area, area + 4, element->m_area);
    b.Link(start, 0, element, 0);
    CVstEditor* editor = rig.MakeEditor();
    editor->open(SharedVisibleHostWindow());
    HWND window = editor->m_pWnd->m_hWnd;
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    PumpMessages();
    ASSERT_EQ(8, editor->m_pWnd->m_zoom);

    journal.clear();
    element->AskRedraw(1.0f, 1.0f, 2.0f, 2.0f);
    EXPECT_EQ((ChainJournal{"E draw 6,6 s8 t0,0"}), journal);
    GdiFlush();
    // The element's (1, 1) lies at panel pixel 8, window pixel 88 across and 48 down.
    EXPECT_TRUE(RgbNear(0xFF20A040, WindowPixel(window, 96, 56), 4)) << std::hex << WindowPixel(window, 96, 56);
    // A region with a zero side, such as a vertical line's, keeps its place.
    journal.clear();
    element->AskRedraw(2.0f, 1.0f, 0.0f, 2.0f);
    EXPECT_EQ((ChainJournal{"E draw 14,6 s8 t0,0"}), journal);

    // Not while the window shows another level or the panel, nor for the root's panel.
    rig.Synth().m_pViewModule = module;
    element->AskRedraw(1.0f, 1.0f, 2.0f, 2.0f);
    rig.Synth().m_pViewModule = rig.Synth().m_pRoot;
    CInstCustomView panel(&rig.Synth(), b.Root(), nullptr, 0, 0, 0, 0);
    rig.Synth().m_pVstView = &panel;
    element->AskRedraw(1.0f, 1.0f, 2.0f, 2.0f);
    rig.Synth().m_pVstView = nullptr;
    EXPECT_EQ(1u, journal.size());

    EXPECT_EQ(module, start->GetObjectLeft(0, 2));
    EXPECT_EQ(nullptr, start->GetObjectLeft(0, 1));
    module->m_caption = "Filter";
    EXPECT_EQ("Filter", std::string(start->GetString(1)));
    EXPECT_EQ("", std::string(start->GetString(0)));
}

TEST(ModViews, PassesViewEventsOnlyForTheViewItsCaptionNames)
{
    SchematicBuilder b;
    CInstModule* module = b.AddModule(b.Root(), 4, 4);
    CViewBase toolbox;
    toolbox.m_viewName = "toolbox";
    CViewBase front;
    front.m_viewName = "front";
    struct Row {
        const char* caption;
        void (*send)(CInstModViews*, CViewBase* toolbox, CViewBase* front);
        const char* call; // what reaches the chain, or "" for nothing
    };
    const Row rows[] = {
        {"front", [](CInstModViews* r, CViewBase*, CViewBase*) { r->HitTestRight(1, 2, 8, "front", nullptr, 0); }, "HitTestRight"},
        {"sch", [](CInstModViews* r, CViewBase*, CViewBase*) { r->HitTestRight(1, 2, 8, "front", nullptr, 0); }, ""},
        {"sch", [](CInstModViews* r, CViewBase*, CViewBase*) { r->HitTest2Right(1, 2, 8, "sch", nullptr, 0); }, "HitTest2Right"},
        {"front", [](CInstModViews* r, CViewBase*, CViewBase*) { r->MouseButtonRight("front", 1, 0, 2, 3, 0, 0); }, "MouseButtonRight"},
        {"front", [](CInstModViews* r, CViewBase*, CViewBase*) { r->MouseButtonRight("Front", 1, 0, 2, 3, 0, 0); }, ""},
        {"sch", [](CInstModViews* r, CViewBase* t, CViewBase*) { r->ViewEventRight(t, 1, 2, 3, 4, 5, 0); }, "ViewEventRight"},
        {"front", [](CInstModViews* r, CViewBase* t, CViewBase*) { r->ViewEventRight(t, 1, 2, 3, 4, 5, 0); }, ""},
        {"front", [](CInstModViews* r, CViewBase*, CViewBase* f) { r->ViewEventRight(f, 1, 2, 3, 4, 5, 0); }, "ViewEventRight"},
        {"front", [](CInstModViews* r, CViewBase*, CViewBase*) { r->ViewEventRight(nullptr, 1, 2, 3, 4, 5, 0); }, ""},
        {"front", [](CInstModViews* r, CViewBase*, CViewBase*) { r->ModViewRight(1, 2, 3, 4, 0); }, "ModViewRight"},
        {"sch", [](CInstModViews* r, CViewBase*, CViewBase*) { r->ModViewRight(1, 2, 3, 4, 0); }, ""},
        {"sch", [](CInstModViews* r, CViewBase*, CViewBase*) { r->SetNamedValue2("rw", 0.5f, 0, 0); }, "SetNamedValue(\"rw\",\"135.000000\""},
        {"sch", [](CInstModViews* r, CViewBase*, CViewBase*) { r->SetString("dropped", 0, 0); }, "Trigger()"},
    };
    for (const Row& row : rows) {
        auto* router = b.Add<CInstModViews>(module, b.Record("ModViews", {"modInput"}, {"modviewOutput"}));
        router->m_caption = row.caption;
        CRecordingInst* sink = AddSink(b, router);
        row.send(router, &toolbox, &front);
        if (*row.call)
            EXPECT_EQ(0u, sink->Last().find(row.call)) << row.caption << ": " << row.call << " got " << sink->Last();
        else
            EXPECT_TRUE(sink->m_calls.empty()) << row.caption << ": " << sink->Last();
    }
    CInstModViews router(&b.Synth(), module, nullptr, 2, 3, 0, 0);
    router.m_caption = "front";
    EXPECT_EQ("", std::string(router.GetString(0)));
    int depth = 0;
    EXPECT_EQ("<ModViews name=\"" + std::string(router.GetName()) + "\" caption=\"front\" x=\"2\" y=\"3\" />\n",
              std::string(router.WriteXmlText(depth)));
}

}
