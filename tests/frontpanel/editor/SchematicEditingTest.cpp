// Schematic editing with the left button, driven by scripted mouse messages on a small
// level: the connection rules as one table, new links and their refusals, re-wiring and
// deleting a link by its input end, moving with snapping and the grid's edges, the hover
// highlight with its action codes, the actions (delete with its refusals, the caption
// dialog, entering a module, codes passed to the component), the rubber band drawn with
// R2_NOT, and the mouse events of a module's own panel.
#include <gtest/gtest.h>
#include <windows.h>
#include <string>
#include <vector>
#include "catalogue/Registration.h"
#include "engine/InstInput.h"
#include "engine/InstOutput.h"
#include "engine/codegen/DynCode.h"
#include "engine/PlayerApp.h"
#include "frontpanel/ConnectionRules.h"
#include "frontpanel/InstModStart2.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/StreamFixtures.h"

namespace {

constexpr int kZoom = CVstWnd::kSchematicZoom;

// A component that records what the editor tells it and offers the hover actions given.
class EditProbe : public CInst {
public:
    using CInst::CInst;
    const char* GetClassName() const override { return "EditProbe"; }
    void OnMoved() override { ++m_moves; }
    void MoveWindowControls(CViewBase*, int toolMode, int px, int py, int zoom) override
    {
        m_controlsMove = {toolMode, px, py, zoom};
    }
    void OnEditAction(int code, CViewBase*) override { m_actions.push_back(code); }
    int GetEditKind() override { return int(m_codes.size()); }
    int MapEditCode(int button) override
    {
        return button >= 0 && button < int(m_codes.size()) ? m_codes[size_t(button)] : 0;
    }
    int m_moves = 0;
    std::vector<int> m_controlsMove;
    std::vector<int> m_actions;
    std::vector<int> m_codes = {1, 2};
};

// A connector name whose kind was never registered.
void EnsureKindlessNames()
{
    static bool added = false;
    if (added)
        return;
    EnsureConnectorNames();
    AddInputConnectorName("kindlessInput", "kindlessConn");
    AddOutputConnectorName("kindlessOutput", "kindlessConn");
    added = true;
}

// Two components in the root level, the editor open on the visible host window: `from`
// at (10, 10) with outputs float, trigger, polyBipolar and kind-less at (14, 12 + 2j);
// `to` at (30, 10) with inputs float, trigger, string, polyBipolar and kind-less at
// (30, 12 + 2i).
struct Editing {
    Editing()
    {
        EnsureKindlessNames();
        SchematicBuilder& b = rig.Builder();
        CSymbol* record = b.Record("EditProbe",
                                   {"floatInput", "triggerInput", "stringInput", "polyBipolarInput", "kindlessInput"},
                                   {"floatOutput", "triggerOutput", "polyBipolarOutput", "kindlessOutput"});
        from = b.Add<EditProbe>(b.Root(), record, 10, 10);
        to = b.Add<EditProbe>(b.Root(), record, 30, 10);
        editor = rig.MakeEditor();
        editor->open(SharedVisibleHostWindow());
        wnd = editor->m_pWnd;
        wnd->UpdateWindow();
        PumpMessages();
    }
    CSchematic* Level() { return rig.Builder().Root()->GetSchematic(); }
    void Down(int x, int y) { MouseDown(wnd, x, y); }
    void Move(int x, int y) { MouseMove(wnd, x, y); }
    void Up(int x, int y) { MouseUp(wnd, x, y); }
    // A drag between two grid points, with a move half-way.
    void DragGrid(int gx0, int gy0, int gx1, int gy1)
    {
        Down(kZoom * gx0, kZoom * gy0);
        Move(kZoom * (gx0 + gx1) / 2, kZoom * (gy0 + gy1) / 2);
        Move(kZoom * gx1, kZoom * gy1);
        Up(kZoom * gx1, kZoom * gy1);
    }
    GdiplusSession gdiplus;
    EditorRig rig;
    EditProbe* from;
    EditProbe* to;
    CVstEditor* editor;
    CVstWnd* wnd;
};

bool CursorIs(UINT resourceId) { return ::GetCursor() == CursorForId(resourceId); }

TEST(ConnectionRules, TheTableDecidesByTheFirstRowForItsChange)
{
    const struct {
        const char* from;
        const char* to;
        bool newLink;
        bool movedEnd;
    } rows[] = {
        {"polyBipolarConnOut", "polyBipolarConnIn", true, true},
        {"dynConnOut", "dynConnIn", true, true},
        {"dynIntConnOut", "dynIntConnIn", true, true},
        {"polyStaticBipolarConn", "polyStaticPolarConn", true, false},
        {"drawOutConn", "anchorConn", true, false},
        {"drawOutConn", "drawInConn", true, false},
        {"drawInConn", "anchorConn", false, true},
        {"monoPolarConn", "monoBipolarConn", true, true},
        {"polyBipolarConnIn", "polyBipolarConnOut", false, false}, // only the other way round
        {"floatConn", "stringConn", false, false},
        {"floatconn", "floatConn", false, false},                  // exact strings
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.newLink, ConnectionRuleAllows(row.from, row.to, LinkChange::NewLink)) << row.from << row.to;
        EXPECT_EQ(row.movedEnd, ConnectionRuleAllows(row.from, row.to, LinkChange::MovedEnd)) << row.from << row.to;
    }
    EXPECT_EQ(31, kConnectionRuleCount);
}

// Drags from an output of `from` to an input of `to` whose input may already have a link.
TEST(SchematicEditing, NewLinksFollowTheKindsAndTheOneLinkRule)
{
    const struct {
        int out;
        int in;
        bool occupied;
        const char* message;  // empty: the link is made
    } rows[] = {
        {0, 0, false, ""},
        {0, 0, true, ""},  // a float input takes several links
        {1, 1, false, ""},
        {1, 1, true, "Error: input connector only allows one link"},
        {2, 3, true, ""},  // different kinds that the table joins: no one-link rule
        {0, 2, false, "Error: cannot connect output of type floatConn to input of type stringConn"},
        {2, 0, false, "Error: cannot connect output of type polyBipolarConnOut to input of type floatConn"},
        {3, 4, false, "Error: cannot connect output of type (none) to input of type (none)"},
        {0, 4, false, "Error: cannot connect output of type floatConn to input of type (none)"},
        {3, 0, false, "Error: cannot connect output of type (none) to input of type floatConn"},
    };
    for (const auto& row : rows) {
        Editing t;
        MessageRecorder messages;
        CInstInput* input = t.to->GetInput(row.in);
        if (row.occupied)
            t.rig.Builder().Link(t.from, row.out, t.to, row.in);
        const int linksBefore = input->GetLinkCount();
        const int levelBefore = t.Level()->m_links.GetSize();

        t.Down(kZoom * 14, kZoom * (12 + 2 * row.out));
        EXPECT_EQ(t.wnd->m_hWnd, ::GetCapture());
        EXPECT_EQ(1, t.wnd->m_bDragging);
        EXPECT_EQ(t.from->GetOutput(row.out), t.wnd->m_pNewLinkOutput);
        t.Move(kZoom * 22 + 3, kZoom * 15 - 2);
        EXPECT_EQ(kZoom * 22, t.wnd->m_linkEndX);
        EXPECT_EQ(kZoom * 15, t.wnd->m_linkEndY);
        // A pointer a few pixels off the connector snaps to it.
        t.Up(kZoom * 30 - 3, kZoom * (12 + 2 * row.in) + 3);

        EXPECT_EQ(nullptr, ::GetCapture());
        EXPECT_EQ(0, t.wnd->m_bDragging);
        EXPECT_TRUE(CursorIs(IDC_CURSOR_BACKGROUND));
        const bool made = std::string(row.message).empty();
        EXPECT_EQ(linksBefore + (made ? 1 : 0), input->GetLinkCount()) << row.out << "->" << row.in;
        EXPECT_EQ(levelBefore + (made ? 1 : 0), t.Level()->m_links.GetSize());
        if (made) {
            CLink* link = input->GetLink(input->GetLinkCount() - 1);
            EXPECT_EQ(t.from->GetOutput(row.out), link->m_pInstOutput);
            EXPECT_EQ(t.rig.Builder().Root(), link->m_pOwner);
            EXPECT_EQ(nullptr, t.wnd->m_pNewLinkOutput);
            EXPECT_TRUE(messages.Texts().empty());
        } else {
            EXPECT_EQ(std::vector<std::string>{row.message}, messages.Texts());
            // A refused drop leaves the output for the next drag start to overwrite.
            EXPECT_EQ(t.from->GetOutput(row.out), t.wnd->m_pNewLinkOutput);
        }
    }
}

TEST(SchematicEditing, ADropBesideEveryInputMakesNoLinkAndNoMessage)
{
    Editing t;
    MessageRecorder messages;
    t.DragGrid(14, 12, 22, 30);
    EXPECT_EQ(0, t.Level()->m_links.GetSize());
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(nullptr, ::GetCapture());
}

TEST(SchematicEditing, ALinkEndMovesToAnInputOfItsKindOrIsRefused)
{
    Editing t;
    MessageRecorder messages;
    CLink* link = t.rig.Builder().Link(t.from, 0, t.to, 0);
    auto* other = t.rig.Builder().Add<EditProbe>(t.rig.Builder().Root(),
                                                 t.rig.Builder().Record("Floats", {"floatInput"}, {}), 40, 30);
    // Picked up at the float input of `to`, dropped on the float input of `other`.
    t.Down(kZoom * 30, kZoom * 12);
    EXPECT_EQ(link, t.wnd->m_pRewiredLink);
    EXPECT_EQ(t.to->GetInput(0), t.wnd->m_pDragInput);
    EXPECT_EQ(t.wnd->m_hWnd, ::GetCapture());
    t.Move(kZoom * 35, kZoom * 20);
    EXPECT_EQ(35, t.wnd->m_rewireX);
    EXPECT_EQ(20, t.wnd->m_rewireY);
    t.Up(kZoom * 40, kZoom * 32);
    EXPECT_EQ(other->GetInput(0), link->m_pInstInput);
    EXPECT_EQ(0, t.to->GetInput(0)->GetLinkCount());
    EXPECT_EQ(nullptr, t.wnd->m_pRewiredLink);
    EXPECT_EQ(nullptr, ::GetCapture());

    // Onto a trigger input: refused with both kinds named; the link stays.
    t.DragGrid(40, 32, 30, 14);
    EXPECT_EQ(std::vector<std::string>{"Error: cannot move link from input of type floatConn to input of type "
                                       "triggerConn"},
              messages.Texts());
    EXPECT_EQ(other->GetInput(0), link->m_pInstInput);
    messages.Clear();

    // Dropped back where it was picked up: nothing changes.
    t.DragGrid(40, 32, 40, 32);
    EXPECT_EQ(other->GetInput(0), link->m_pInstInput);
    EXPECT_EQ(1, t.Level()->m_links.GetSize());
    EXPECT_TRUE(messages.Texts().empty());
}

TEST(SchematicEditing, ALinkDroppedOnEmptySpaceIsDeletedAndTheNextMoveWorksAtOnce)
{
    Editing t;
    t.rig.Builder().Link(t.from, 1, t.to, 1);
    t.DragGrid(30, 14, 22, 40);
    EXPECT_EQ(0, t.Level()->m_links.GetSize());
    EXPECT_EQ(0, t.to->GetInput(1)->GetLinkCount());
    EXPECT_EQ(0, t.from->GetOutput(1)->GetLinkCount());
    EXPECT_EQ(0, t.wnd->m_bDragging);

    // The body of `from` (no connector there) grabbed one unit right and three down of its corner.
    t.Down(kZoom * 11, kZoom * 13);
    EXPECT_EQ(t.from, t.wnd->m_pMovedInst);
    EXPECT_EQ(1, t.wnd->m_grabX);
    EXPECT_EQ(3, t.wnd->m_grabY);
    t.Move(kZoom * 20 + 2, kZoom * 21 - 3);
    EXPECT_EQ(19, t.wnd->m_linkEndX);  // the frame's grid position
    EXPECT_EQ(18, t.wnd->m_linkEndY);
    t.Up(kZoom * 20 + 2, kZoom * 21 - 3);
    EXPECT_EQ(19, t.from->m_x);
    EXPECT_EQ(18, t.from->m_y);
    EXPECT_EQ(1, t.from->m_moves);
    EXPECT_EQ((std::vector<int>{1, kZoom * 20 + 2, kZoom * 21 - 3, kZoom}), t.from->m_controlsMove);
    EXPECT_EQ(nullptr, t.wnd->m_pMovedInst);
    EXPECT_EQ(nullptr, ::GetCapture());
    EXPECT_TRUE(CursorIs(IDC_CURSOR_BACKGROUND));
}

TEST(SchematicEditing, MovesStopAtTheGridsEdges)
{
    const char* const pastEnd = "Error: a component cannot be moved past grid position 255";
    const struct {
        int dropX, dropY;    // grid point of the drop
        int x, y;            // where the component lands
        bool moved;
        const char* message; // empty: none
    } rows[] = {
        {0, 20, 10, 10, false, ""},      // grid 0: not carried out
        {20, -3, 10, 10, false, ""},
        {301, 20, 10, 10, false, pastEnd}, // past the end: refused, not wrapped round to 44
        {20, 259, 10, 10, false, pastEnd},
        {256, 20, 255, 17, true, ""},    // the grab offset takes it to the last position
        {1, 1, 0, 0, true, ""},          // the grab offset would take it below 0
    };
    for (const auto& row : rows) {
        Editing t;
        MessageRecorder messages;
        t.Down(kZoom * 11, kZoom * 13);
        t.Up(kZoom * row.dropX, kZoom * row.dropY);
        EXPECT_EQ(row.x, t.from->m_x) << row.dropX;
        EXPECT_EQ(row.y, t.from->m_y) << row.dropY;
        EXPECT_EQ(row.moved ? 1 : 0, t.from->m_moves);
        EXPECT_EQ(*row.message ? std::vector<std::string>{row.message} : std::vector<std::string>{}, messages.Texts())
            << row.dropX << "," << row.dropY;
    }
}

TEST(SchematicEditing, CursorsOverConnectorsComponentsAndEmptySpace)
{
    Editing t;
    t.rig.Builder().Link(t.from, 0, t.to, 0);
    const struct {
        int x, y;
        UINT cursor;
    } rows[] = {
        {kZoom * 60, kZoom * 40, IDC_CURSOR_BACKGROUND},
        {kZoom * 14, kZoom * 14, IDC_CURSOR_CONNECTOR},  // an output
        {kZoom * 30, kZoom * 12, IDC_CURSOR_CONNECTOR},  // an input with a link
        {kZoom * 11, kZoom * 13, IDC_CURSOR_COMPONENT},  // the body
    };
    for (const auto& row : rows) {
        ::SetCursor(nullptr);
        t.Move(row.x, row.y);
        EXPECT_TRUE(CursorIs(row.cursor)) << row.x << "," << row.y;
        t.wnd->m_pHoverInst = nullptr;
    }
    // An input without a link leaves the cursor as it was.
    ::SetCursor(CursorForId(IDC_CURSOR_ARROW));
    t.Move(kZoom * 30, kZoom * 14);
    EXPECT_TRUE(CursorIs(IDC_CURSOR_ARROW));
}

TEST(SchematicEditing, TheHoverBoxIconsAndPendingCodes)
{
    Editing t;
    t.from->m_codes = {1, 2, 5};
    // The box of `from` is 4 x 12 units at (10, 10): pixels (80, 80) to (112, 176); three
    // icons need 54 pixels, more than the box is wide.
    t.Move(kZoom * 11, kZoom * 13);
    EXPECT_EQ(t.from, t.wnd->m_pHoverInst);
    EXPECT_EQ(80, t.wnd->m_hoverBox.left);
    EXPECT_EQ(80, t.wnd->m_hoverBox.top);
    EXPECT_EQ(112, t.wnd->m_hoverBox.right);
    EXPECT_EQ(176, t.wnd->m_hoverBox.bottom);
    EXPECT_EQ(75, t.wnd->m_hoverImageRect.left);
    EXPECT_EQ(75, t.wnd->m_hoverImageRect.top);
    EXPECT_EQ(80 + 54 + 5, t.wnd->m_hoverImageRect.right);
    EXPECT_EQ(176 + 25, t.wnd->m_hoverImageRect.bottom);
    ASSERT_NE(nullptr, t.wnd->m_pHoverImage);
    EXPECT_EQ(64u, t.wnd->m_pHoverImage->GetWidth());
    EXPECT_EQ(126u, t.wnd->m_pHoverImage->GetHeight());
    EXPECT_TRUE(CursorIs(IDC_CURSOR_COMPONENT));

    const struct {
        int x, y;
        int code;
    } rows[] = {
        {89, 186, 1}, {107, 186, 2}, {125, 186, 5},
        {100, 150, 0},  // back on the box
        {125, 186, 5},
        {100, 176, 5},  // the band's top edge, not yet on an icon, changes nothing
    };
    for (const auto& row : rows) {
        t.Move(row.x, row.y);
        EXPECT_EQ(row.code, t.wnd->m_hoverAction) << row.x << "," << row.y;
        EXPECT_EQ(t.from, t.wnd->m_pHoverInst);
    }
    // Leaving the area ends the hover.
    t.Move(kZoom * 60, kZoom * 40);
    EXPECT_EQ(nullptr, t.wnd->m_pHoverInst);
    EXPECT_EQ(0, t.wnd->m_hoverAction);
}

TEST(SchematicEditing, ACodeWithoutAnActionOfTheWindowGoesToTheComponentAndTheHoverStays)
{
    Editing t;
    t.from->m_codes = {1, 2, 5};
    t.Move(kZoom * 11, kZoom * 13);
    t.Move(125, 186);
    t.Down(125, 186);
    EXPECT_EQ(std::vector<int>{5}, t.from->m_actions);
    EXPECT_EQ(t.from, t.wnd->m_pHoverInst);
    EXPECT_EQ(5, t.wnd->m_hoverAction);
    t.Up(125, 186);
    t.Down(125, 186);
    EXPECT_EQ((std::vector<int>{5, 5}), t.from->m_actions);
    EXPECT_EQ(nullptr, t.wnd->m_pMovedInst);
}

TEST(SchematicEditing, AModulesThirdIconEntersItAfterTheNextIdle)
{
    Editing t;
    CInstModule* module = t.rig.Builder().AddModule(t.rig.Builder().Root(), 40, 30);
    // The module box (-1, 0, 6, 6) widened by a unit each side: pixels (304, 240) to (368, 288).
    t.Move(330, 260);
    ASSERT_EQ(module, t.wnd->m_pHoverInst);
    EXPECT_EQ(304, t.wnd->m_hoverBox.left);
    EXPECT_EQ(368, t.wnd->m_hoverBox.right);
    EXPECT_EQ(288, t.wnd->m_hoverBox.bottom);
    t.Move(349, 298);
    EXPECT_EQ(3, t.wnd->m_hoverAction);
    t.Down(349, 298);
    t.Up(349, 298);
    EXPECT_EQ(module, t.rig.Synth().m_pPendingViewModule);
    EXPECT_EQ(nullptr, t.wnd->m_pHoverInst);
    EXPECT_EQ(0, t.wnd->m_hoverAction);
    t.editor->idle();
    EXPECT_EQ(module, t.rig.Synth().m_pViewModule);
}

TEST(SchematicEditing, TheDeleteIconDeletesTheComponentAndItsLinks)
{
    Editing t;
    t.rig.Builder().Link(t.from, 0, t.to, 0);
    t.rig.Builder().Link(t.from, 1, t.to, 1);
    const int alive = LiveComponentCount;
    t.Move(kZoom * 31, kZoom * 13);
    ASSERT_EQ(t.to, t.wnd->m_pHoverInst);
    t.Move(kZoom * 30 + 9, 186);
    EXPECT_EQ(1, t.wnd->m_hoverAction);
    t.Down(kZoom * 30 + 9, 186);
    t.Up(kZoom * 30 + 9, 186);
    EXPECT_EQ(alive - 1, int(LiveComponentCount));
    EXPECT_EQ(1, t.Level()->m_insts.GetSize());
    EXPECT_EQ(0, t.Level()->m_links.GetSize());
    EXPECT_EQ(0, t.from->GetOutput(0)->GetLinkCount());
    EXPECT_EQ(nullptr, t.wnd->m_pHoverInst);
    EXPECT_EQ(0, t.wnd->m_hoverAction);
}

TEST(SchematicEditing, TheSoundPathAndModulesHoldingItAreNotDeleted)
{
    Editing t;
    SchematicBuilder& b = t.rig.Builder();
    VelocityChain chain = BuildVelocityChain(b);
    CInstModule* holder = b.AddModule(b.Root(), 60, 40);
    CInst* innerOut = b.Add<CInstLeftOut>(holder, ToolboxRecord("LeftOut"));
    const char* refusal = "Error: the audio outputs, the MIDI input and the mix-down cannot be deleted";
    CInst* kept[] = {chain.midi, chain.mono, chain.left, chain.right, holder};
    for (CInst* inst : kept) {
        MessageRecorder messages;
        const int alive = LiveComponentCount;
        t.wnd->StartHover(0, 0, inst);
        t.wnd->m_hoverAction = CVstWnd::kActionDelete;
        t.wnd->RunHoverAction();
        EXPECT_EQ(std::vector<std::string>{refusal}, messages.Texts()) << inst->GetClassName();
        EXPECT_EQ(alive, int(LiveComponentCount));
        EXPECT_EQ(nullptr, t.wnd->m_pHoverInst);
    }
    EXPECT_EQ(holder, innerOut->m_pParent);
    // Another selected component of the level that must stay is not taken along.
    chain.left->m_bSelected = 1;
    t.wnd->StartHover(0, 0, chain.notes);
    t.wnd->m_hoverAction = CVstWnd::kActionDelete;
    t.wnd->RunHoverAction();
    EXPECT_EQ(chain.left, t.rig.Synth().m_pLeftOut);
    EXPECT_EQ(0, chain.left->m_bSelected);
    EXPECT_EQ(0, chain.mono->GetInput(0)->GetLinkCount());
}

TEST(SchematicEditing, ADeletedModuleAndWhatItHoldsLeaveEveryList)
{
    Editing t;
    SchematicBuilder& b = t.rig.Builder();
    CSynth& synth = t.rig.Synth();
    CInstModule* module = b.AddModule(b.Root(), 40, 30);
    CInstModule* nested = b.AddModule(module, 5, 5);
    auto* inner = b.Add<EditProbe>(nested, nullptr);
    auto* unit = new CDynCode(DynCodeIdCounter++);
    synth.AddVoiceUnit(unit);
    unit->AddModule(inner);
    unit->AddModule(module);
    synth.m_perSampleList.Add(inner);
    synth.m_blockHooks.Add(inner);
    synth.m_redrawQueue.Add(inner);
    synth.m_audioInputs[3].Add(inner);
    synth.m_params.Add(inner);
    synth.m_pPendingViewModule = nested;
    t.wnd->m_pCapture = inner;

    t.wnd->StartHover(0, 0, module);
    t.wnd->m_hoverAction = CVstWnd::kActionDelete;
    t.wnd->RunHoverAction();

    EXPECT_EQ(2, t.Level()->m_insts.GetSize());
    EXPECT_EQ(0, unit->m_modules.GetSize());
    EXPECT_EQ(0, synth.m_perSampleList.GetSize());
    EXPECT_EQ(0, synth.m_blockHooks.GetSize());
    EXPECT_EQ(0, synth.m_redrawQueue.GetSize());
    EXPECT_EQ(0, synth.m_audioInputs[3].GetSize());
    // A host parameter keeps its index, empty.
    ASSERT_EQ(1, synth.m_params.GetSize());
    EXPECT_EQ(nullptr, synth.m_params.GetAt(0));
    EXPECT_EQ(nullptr, synth.m_pPendingViewModule);
    EXPECT_EQ(nullptr, t.wnd->m_pCapture);
    // The unit's release later tells no one.
    synth.RemoveVoiceUnit(unit);
    unit->Release();
}

HWND CaptionDialog() { return ::FindWindowA(nullptr, "Component Properties"); }

std::string DialogText(HWND dialog)
{
    char text[256] = {};
    ::GetDlgItemTextA(dialog, IDC_COMPONENT_NAME, text, sizeof text);
    return text;
}

TEST(SchematicEditing, TheCaptionDialogIsOwnedByTheEditorAndItsComponentStaysWhileItIsOpen)
{
    Editing t;
    t.from->m_caption = "old";
    const struct {
        bool ok;
        const char* caption;
    } rows[] = {{false, "old"}, {true, "new name"}};
    for (const auto& row : rows) {
        MessageRecorder messages;
        HWND owner = nullptr;
        std::string shown;
        // Inside the dialog: a delete asked for meanwhile is refused, then the name is
        // typed and OK or Cancel pressed.
        ModalScript script(
            [&] {
                HWND dialog = CaptionDialog();
                owner = ::GetWindow(dialog, GW_OWNER);
                shown = DialogText(dialog);
                t.wnd->m_pHoverInst = t.from;
                t.wnd->m_hoverAction = CVstWnd::kActionDelete;
                t.wnd->RunHoverAction();
                ::SetDlgItemTextA(dialog, IDC_COMPONENT_NAME, "new name");
                ::PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(row.ok ? IDOK : IDCANCEL, BN_CLICKED), 0);
            },
            [] { return CaptionDialog() != nullptr; });
        t.Move(kZoom * 11, kZoom * 13);
        t.Move(107, 186);
        ASSERT_EQ(2, t.wnd->m_hoverAction);
        t.Down(107, 186);
        ASSERT_TRUE(script.Ran());
        EXPECT_EQ("old", shown);
        EXPECT_EQ(::GetAncestor(t.wnd->m_hWnd, GA_ROOT), owner);
        EXPECT_EQ(std::vector<std::string>{"Error: a component whose dialog is open cannot be deleted"},
                  messages.Texts());
        EXPECT_EQ(row.caption, std::string(t.from->m_caption));
        EXPECT_EQ(0, t.from->m_openDialogs);
        EXPECT_EQ(nullptr, t.wnd->m_pHoverInst);
        EXPECT_EQ(0, t.wnd->m_hoverAction);
        t.Up(107, 186);
    }
}

TEST(SchematicEditing, TheRubberBandDrawnTwiceLeavesThePictureAsItWas)
{
    Editing t;
    // Between grid lines, on the row of the first output.
    const int px = 139, py = kZoom * 12;
    const DWORD before = WindowPixel(t.wnd->m_hWnd, px, py);
    t.Down(kZoom * 14, kZoom * 12);
    t.Move(kZoom * 20, kZoom * 12);
    const DWORD inverted = WindowPixel(t.wnd->m_hWnd, px, py);
    EXPECT_TRUE(RgbNear(~before, inverted, 2)) << std::hex << before << " " << inverted;
    t.Move(kZoom * 14, kZoom * 30);
    EXPECT_TRUE(RgbNear(before, WindowPixel(t.wnd->m_hWnd, px, py), 2));
    t.Up(kZoom * 14, kZoom * 30);
}

// A recording component on a module's panel that may take the button-down.
class PanelProbe : public CRecordingInst {
public:
    using CRecordingInst::CRecordingInst;
    bool MouseEventRight(CViewBase* view, int code, POINT pt, float gx, float gy, Gdiplus::Graphics* g, int zoom,
                         int index) override
    {
        if (m_bTakeClick && code == 0)
            view->m_bClickHandled = 1;
        return CRecordingInst::MouseEventRight(view, code, pt, gx, gy, g, zoom, index);
    }
    bool m_bTakeClick = false;
};

TEST(SchematicEditing, AModulesPanelGetsTheMouseWhereItLies)
{
    Editing t;
    SchematicBuilder& b = t.rig.Builder();
    CInstModule* module = b.AddModule(b.Root(), 40, 30);
    auto* start = b.Add<CInstModStart2>(module, ToolboxRecord("ModStart2"));
    module->m_pPanelStart = start;
    auto* probe = b.Add<PanelProbe>(module, b.Record("PanelProbe", {"mouseeventInput"}, {}));
    b.Link(start, 0, probe, 0, module);
    ASSERT_EQ(1, start->GetOutput(0)->GetLinkCount());

    // Hover: code 3 with the point relative to the module's corner, in grid units.
    t.Move(332, 260);
    ASSERT_FALSE(probe->m_calls.empty());
    EXPECT_NE(std::string::npos, probe->Last().find("MouseEventRight"));
    EXPECT_NE(std::string::npos, probe->Last().find(",3,")) << probe->Last();
    EXPECT_NE(std::string::npos, probe->Last().find(CRecordingInst::Arg(1.5f))) << probe->Last();
    EXPECT_NE(std::string::npos, probe->Last().find(CRecordingInst::Arg(2.5f))) << probe->Last();
    t.wnd->m_pHoverInst = nullptr;

    // A button-down the panel takes starts no move; one it leaves moves the module.
    probe->m_bTakeClick = true;
    t.Down(332, 260);
    EXPECT_NE(std::string::npos, probe->Last().find(",0,")) << probe->Last();
    EXPECT_EQ(nullptr, t.wnd->m_pMovedInst);
    t.Up(332, 260);
    probe->m_bTakeClick = false;
    t.Down(332, 260);
    EXPECT_EQ(module, t.wnd->m_pMovedInst);
    t.Up(332, 260);

    // While a component holds the mouse, moves are code 4 and the release code 2 to it.
    t.wnd->m_pCapture = probe;
    t.wnd->m_pHoverInst = nullptr;
    t.Move(336, 264);
    EXPECT_NE(std::string::npos, probe->Last().find(",4,")) << probe->Last();
    probe->Clear();
    t.Up(336, 264);
    ASSERT_EQ(1u, probe->m_calls.size());
    EXPECT_NE(std::string::npos, probe->Last().find(",2,")) << probe->Last();
    t.wnd->m_pCapture = nullptr;
}

}  // namespace
