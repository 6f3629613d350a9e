// A level at the archive's limits in the editor, loaded through the plug-in's entry: a
// 256th link drawn with the real mouse is refused with a message and the level keeps its
// 255, a link taken away makes room for one again; a component dropped past grid position
// 255 is refused and stays where it was, and one dropped at 255 lands there; drags that
// keep the count pass, the next drag after a refusal works, a link counts in the level it
// is drawn in, and a level of 255 components takes links and deletions.
#include <gtest/gtest.h>
#include <windows.h>
#include <memory>
#include <string>
#include <vector>
#include "catalogue/Registration.h"
#include "components/InstAdd.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Registries.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicArchive.h"

namespace {

constexpr int kZoom = CVstWnd::kSchematicZoom;

void RegisterCatalogue()
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
}

// Two float adders at (10, 10) and (30, 10) in the module's level, with `links` links
// from the first one's output into the second one's first input.
void AddLinkedAdders(SchematicBuilder& b, CInstModule* module, int links)
{
    CSymbol* adder = FindToolboxSymbol("AddFloat");
    auto* from = b.Add<CInstAdd>(module, adder, 10, 10);
    auto* to = b.Add<CInstAdd>(module, adder, 30, 10);
    for (int i = 0; i < links; ++i)
        b.Link(from, 0, to, 0);
}

// An instrument with an editor whose root level holds the two adders with 255 links.
ArchiveBytes FullLevelArchive()
{
    RegisterCatalogue();
    SchematicBuilder b;
    AddLinkedAdders(b, b.Root(), CSchematic::kMaxArchiveEntries);
    return WriteSchematicArchive(b.Root(), InstrumentHeader(false));
}

struct FullLevelEditor {
    explicit FullLevelEditor(const ArchiveBytes& archive = FullLevelArchive())
    {
        {
            ScopedSchematicFile file(archive);
            instance = std::make_unique<EntryInstance>();
        }
        effect = instance->Effect();
        if (!effect)
            return;
        level = instance->Synth()->m_pRoot->GetSchematic();
        from = level->m_insts.GetAt(0);
        to = level->m_insts.GetAt(1);
        effect->dispatcher(effect, effEditOpen, 0, 0, frame.m_hWnd, 0.0f);
        wnd = EditorWindowOf(instance->Synth());
        if (wnd) {
            wnd->UpdateWindow();
            PumpMessages();
        }
        // What the first instance says of the test program's own file is not the editor's.
        messages.Clear();
    }
    // Every link of the level joins the first adder's output to an input of the second.
    bool LinksAttached() const
    {
        for (int i = 0; i < level->m_links.GetSize(); ++i) {
            const CLink* link = level->m_links.GetAt(i);
            if (!link->m_pInstOutput || link->m_pInstOutput->m_pOwner != from || !link->m_pInstInput ||
                link->m_pInstInput->m_pOwner != to)
                return false;
        }
        return true;
    }
    // Shows the module's level as entering it does: the pending view taken at the next idle;
    // `from` and `to` become that level's first two components.
    void View(CInstModule* module)
    {
        instance->Synth()->m_pPendingViewModule = module;
        effect->dispatcher(effect, effEditIdle, 0, 0, nullptr, 0.0f);
        PumpMessages();
        level = module->GetSchematic();
        from = level->m_insts.GetAt(0);
        to = level->m_insts.GetAt(1);
    }
    // Whether the whole schematic can be written as it now stands.
    bool Writes() const { return !WriteSchematicArchive(instance->Synth()->m_pRoot, InstrumentHeader(false)).empty(); }
    ~FullLevelEditor()
    {
        if (effect)
            effect->dispatcher(effect, effEditClose, 0, 0, nullptr, 0.0f);
    }
    MessageRecorder messages;
    std::unique_ptr<EntryInstance> instance;
    EditorFrame frame{450, 400};
    AEffect* effect = nullptr;
    CSchematic* level = nullptr;
    CInst* from = nullptr;
    CInst* to = nullptr;
    CVstWnd* wnd = nullptr;
};

TEST(FullLevelEditing, The256thLinkIsRefusedAndATakenLinkMakesRoom)
{
    FullLevelEditor t;
    ASSERT_NE(nullptr, t.effect);
    ASSERT_NE(nullptr, t.wnd);
    ASSERT_EQ(2, t.level->m_insts.GetSize());
    ASSERT_EQ(255, t.level->m_links.GetSize());
    EXPECT_TRUE(t.LinksAttached());
    MessageRecorder& messages = t.messages;
    const HWND hwnd = t.wnd->m_hWnd;

    RealDrag(hwnd, At(t.from->GetOutput(0)), At(t.to->GetInput(1)));
    EXPECT_EQ(std::vector<std::string>{"Error: a level holds at most 255 links"}, messages.Texts());
    EXPECT_EQ(255, t.level->m_links.GetSize());
    EXPECT_EQ(0, t.to->GetInput(1)->GetLinkCount());
    EXPECT_EQ(255, t.to->GetInput(0)->GetLinkCount());
    EXPECT_EQ(nullptr, ::GetCapture());
    messages.Clear();

    // A link picked up by its input end and dropped on empty space goes; then one fits.
    RealDrag(hwnd, At(t.to->GetInput(0)), POINT{kZoom * 50, kZoom * 30});
    EXPECT_EQ(254, t.level->m_links.GetSize());
    RealDrag(hwnd, At(t.from->GetOutput(0)), At(t.to->GetInput(1)));
    EXPECT_EQ(255, t.level->m_links.GetSize());
    EXPECT_EQ(1, t.to->GetInput(1)->GetLinkCount());
    EXPECT_TRUE(messages.Texts().empty());
}

// The pointer is grabbed on the component's body and let go where its corner would land
// at (x, y); with the mouse held, the window gets points beyond its client area.
TEST(FullLevelEditing, ADropPastGridPosition255IsRefusedAndOneAt255Lands)
{
    const struct {
        int x, y;  // where the drop would put the component's corner
        bool moved;
    } rows[] = {
        {256, 10, false},
        {10, 300, false},
        {255, 255, true},  // last: the component stays there
    };
    FullLevelEditor t;
    ASSERT_NE(nullptr, t.wnd);
    const std::vector<std::string> refused = {"Error: a component cannot be moved past grid position 255"};
    for (const auto& row : rows) {
        t.messages.Clear();
        const POINT body = Body(t.from);
        MouseDown(t.wnd, body.x, body.y);
        ASSERT_EQ(t.from, t.wnd->m_pMovedInst);
        MouseUp(t.wnd, kZoom * (row.x + t.wnd->m_grabX), kZoom * (row.y + t.wnd->m_grabY));
        EXPECT_EQ(row.moved ? row.x : 10, int(t.from->m_x)) << row.x << "," << row.y;
        EXPECT_EQ(row.moved ? row.y : 10, int(t.from->m_y)) << row.x << "," << row.y;
        EXPECT_EQ(nullptr, t.wnd->m_pMovedInst);
        EXPECT_EQ(nullptr, ::GetCapture());
        EXPECT_EQ(row.moved ? std::vector<std::string>{} : refused, t.messages.Texts()) << row.x << "," << row.y;
    }
}

// Drags with the real mouse that leave the level's count of links as it is pass in a full
// level, one after another, without a message; the level then still writes.
TEST(FullLevelEditing, EditsThatKeepTheLinkCountPassInAFullLevel)
{
    FullLevelEditor t;
    ASSERT_NE(nullptr, t.wnd);
    const HWND hwnd = t.wnd->m_hWnd;
    const struct {
        const char* name;
        POINT (*from)(FullLevelEditor&);
        POINT (*to)(FullLevelEditor&);
        int onInput0, onInput1;
    } rows[] = {
        {"a new link dropped on empty space", [](FullLevelEditor& f) { return At(f.from->GetOutput(0)); },
         [](FullLevelEditor&) { return POINT{kZoom * 50, kZoom * 30}; }, 255, 0},
        {"a link end put back where it was", [](FullLevelEditor& f) { return At(f.to->GetInput(0)); },
         [](FullLevelEditor& f) { return At(f.to->GetInput(0)); }, 255, 0},
        {"a link end moved to another input", [](FullLevelEditor& f) { return At(f.to->GetInput(0)); },
         [](FullLevelEditor& f) { return At(f.to->GetInput(1)); }, 254, 1},
        {"a component moved", [](FullLevelEditor& f) { return Body(f.from); },
         [](FullLevelEditor& f) { return POINT{Body(f.from).x, Body(f.from).y + kZoom * 20}; }, 254, 1},
    };
    for (const auto& row : rows) {
        RealDrag(hwnd, row.from(t), row.to(t));
        EXPECT_EQ(255, t.level->m_links.GetSize()) << row.name;
        EXPECT_EQ(row.onInput0, t.to->GetInput(0)->GetLinkCount()) << row.name;
        EXPECT_EQ(row.onInput1, t.to->GetInput(1)->GetLinkCount()) << row.name;
        EXPECT_EQ(nullptr, ::GetCapture()) << row.name;
        EXPECT_TRUE(t.messages.Texts().empty()) << row.name;
    }
    EXPECT_EQ(30, int(t.from->m_y));
    EXPECT_TRUE(t.Writes());
    EXPECT_TRUE(t.messages.Texts().empty());
}

// After each refusal the next drag does its work at once.
TEST(FullLevelEditing, AfterARefusalTheNextDragWorksAtOnce)
{
    FullLevelEditor t;
    ASSERT_NE(nullptr, t.wnd);
    const HWND hwnd = t.wnd->m_hWnd;
    const std::vector<std::string> fullLevel = {"Error: a level holds at most 255 links"};
    const std::vector<std::string> pastEnd = {"Error: a component cannot be moved past grid position 255"};

    RealDrag(hwnd, At(t.from->GetOutput(0)), At(t.to->GetInput(1)));
    EXPECT_EQ(fullLevel, t.messages.Texts());
    t.messages.Clear();
    const POINT body = Body(t.from);
    RealDrag(hwnd, body, POINT{body.x + kZoom * 5, body.y + kZoom * 3});
    EXPECT_EQ(15, int(t.from->m_x));
    EXPECT_EQ(13, int(t.from->m_y));
    EXPECT_TRUE(t.messages.Texts().empty());

    MouseDown(t.wnd, Body(t.from).x, Body(t.from).y);
    ASSERT_EQ(t.from, t.wnd->m_pMovedInst);
    MouseUp(t.wnd, kZoom * (256 + t.wnd->m_grabX), kZoom * (20 + t.wnd->m_grabY));
    EXPECT_EQ(pastEnd, t.messages.Texts());
    EXPECT_EQ(15, int(t.from->m_x));
    t.messages.Clear();
    RealDrag(hwnd, At(t.to->GetInput(0)), At(t.to->GetInput(1)));
    EXPECT_EQ(254, t.to->GetInput(0)->GetLinkCount());
    EXPECT_EQ(1, t.to->GetInput(1)->GetLinkCount());
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_TRUE(t.messages.Texts().empty());
    EXPECT_TRUE(t.Writes());
}

// The root holds two adders with `rootLinks` links and a module at (50, 10) whose level
// holds two adders with `innerLinks`; a link drawn in the module's level is counted there.
ArchiveBytes NestedArchive(int rootLinks, int innerLinks)
{
    RegisterCatalogue();
    SchematicBuilder b;
    AddLinkedAdders(b, b.Root(), rootLinks);
    AddLinkedAdders(b, b.AddModule(b.Root(), 50, 10), innerLinks);
    return WriteSchematicArchive(b.Root(), InstrumentHeader(false));
}

TEST(FullLevelEditing, ALinkIsCountedInTheLevelItIsDrawnIn)
{
    const std::vector<std::string> refused = {"Error: a level holds at most 255 links"};
    const struct {
        int rootLinks, innerLinks;
        bool drawn;
    } rows[] = {
        {255, 0, true},
        {0, 255, false},
        {255, 254, true},
    };
    for (const auto& row : rows) {
        FullLevelEditor t(NestedArchive(row.rootLinks, row.innerLinks));
        ASSERT_NE(nullptr, t.wnd);
        auto* module = static_cast<CInstModule*>(t.level->m_insts.GetAt(2));
        ASSERT_TRUE(module->IsModule());
        t.View(module);
        ASSERT_EQ(module, t.instance->Synth()->m_pViewModule);
        RealDrag(t.wnd->m_hWnd, At(t.from->GetOutput(0)), At(t.to->GetInput(1)));
        EXPECT_EQ(row.innerLinks + (row.drawn ? 1 : 0), t.level->m_links.GetSize()) << row.rootLinks;
        EXPECT_EQ(row.drawn ? 1 : 0, t.to->GetInput(1)->GetLinkCount()) << row.rootLinks;
        EXPECT_EQ(row.rootLinks, t.instance->Synth()->m_pRoot->GetSchematic()->m_links.GetSize());
        EXPECT_EQ(row.drawn ? std::vector<std::string>{} : refused, t.messages.Texts()) << row.rootLinks;
        EXPECT_TRUE(t.Writes()) << row.rootLinks;
    }
}

// A root level of 255 components: the two adders and 253 more at (100, 40). Links are
// drawn in it and a component deleted with the hover's red cross; it still writes.
ArchiveBytes FullOfComponentsArchive()
{
    RegisterCatalogue();
    SchematicBuilder b;
    AddLinkedAdders(b, b.Root(), 0);
    for (int i = 2; i < CSchematic::kMaxArchiveEntries; ++i)
        b.Add<CInstAdd>(b.Root(), FindToolboxSymbol("AddFloat"), 100, 40);
    return WriteSchematicArchive(b.Root(), InstrumentHeader(false));
}

TEST(FullLevelEditing, ALevelOf255ComponentsTakesLinksAndDeletions)
{
    FullLevelEditor t(FullOfComponentsArchive());
    ASSERT_NE(nullptr, t.wnd);
    ASSERT_EQ(255, t.level->m_insts.GetSize());
    RealDrag(t.wnd->m_hWnd, At(t.from->GetOutput(0)), At(t.to->GetInput(1)));
    EXPECT_EQ(1, t.level->m_links.GetSize());
    EXPECT_TRUE(t.Writes());
    CInst* to = t.to;
    ClickDelete(t.wnd, to);
    EXPECT_EQ(254, t.level->m_insts.GetSize());
    EXPECT_FALSE(Holds(t.level, to));
    EXPECT_EQ(0, t.level->m_links.GetSize());
    EXPECT_TRUE(t.Writes());
    EXPECT_TRUE(t.messages.Texts().empty());
}

}  // namespace
