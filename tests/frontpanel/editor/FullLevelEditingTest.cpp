// A level at the archive's limits in the editor, loaded through the plug-in's entry: a
// 256th link drawn with the real mouse is refused with a message and the level keeps its
// 255, a link taken away makes room for one again; a component dropped past grid position
// 255 is refused and stays where it was, and one dropped at 255 lands there.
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

// An instrument with an editor whose root level holds two float adders at (10, 10) and
// (30, 10), with 255 links from the first one's output into the second one's first input.
ArchiveBytes FullLevelArchive()
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    SchematicBuilder b;
    CSymbol* adder = FindToolboxSymbol("AddFloat");
    auto* from = b.Add<CInstAdd>(b.Root(), adder, 10, 10);
    auto* to = b.Add<CInstAdd>(b.Root(), adder, 30, 10);
    for (int i = 0; i < CSchematic::kMaxArchiveEntries; ++i)
        b.Link(from, 0, to, 0);
    return WriteSchematicArchive(b.Root(), InstrumentHeader(false));
}

struct FullLevelEditor {
    FullLevelEditor()
    {
        const ArchiveBytes archive = FullLevelArchive();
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

}  // namespace
