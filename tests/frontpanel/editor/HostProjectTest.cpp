// What a host's project keeps of an instance: the plug-in has one program and hands the
// host no chunk, so the host saves and restores the host parameters and nothing else.
// What the user changed in the editor (a box typed into, a component moved, a link taken
// away, a component deleted) is gone in the next instance, which starts from the
// schematic in the plug-in's trailer.
#include <gtest/gtest.h>

#include <vector>
#include <windows.h>
#include "engine/InstInput.h"
#include "engine/InstModule.h"
#include "engine/InstOutput.h"
#include "engine/Link.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloat.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/InstEditString.h"
#include "frontpanel/VstEditor.h"
#include "frontpanel/VstWnd.h"
#include "platform/EditCtrl.h"
#include "platform/vst/AEffect.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/frontpanel/edits/EditHarness.h"
#include "tests/support/SchematicArchive.h"

namespace {

constexpr int kZoom = CVstWnd::kSchematicZoom;

// The trailer's schematic, in level order: the host parameter "Level" with its name box, a
// small float box holding 1.5 linked into a float box, and a float box on its own at (40, 2).
enum { kParam, kName, kSmall, kFollower, kLoose, kCount };

ArchiveBytes ProjectArchive()
{
    EditBench bench;
    auto* param = bench.Add<CInstEditFloatPreset>(EditBench::TableRecord(CInstEditFloatPreset::kTypeId), 20, 2);
    param->m_value = 0.7f;
    auto* name = bench.Add<CInstEditString>(EditBench::ToolboxRecord("EditString"), 2, 2);
    name->m_text = "Level";
    bench.Schematic().Link(name, 0, param, CInstEditFloatPreset::kNameInput);
    auto* small = bench.Add<CInstEdit>(EditBench::ToolboxRecord("EditSmallFloat"), 2, 14);
    small->m_text = "1.5";
    auto* follower = bench.Add<CInstEditFloat>(EditBench::ToolboxRecord("EditFloat"), 20, 14);
    bench.Schematic().Link(small, 0, follower, 0);
    bench.Add<CInstEditFloat>(EditBench::ToolboxRecord("EditFloat"), 40, 2);
    return WriteSchematicArchive(bench.Root(), InstrumentHeader(false));
}

CInst* At(EntryInstance& instance, int index)
{
    CInstArray& insts = instance.Synth()->m_pRoot->GetSchematic()->m_insts;
    return index < insts.GetSize() ? insts.GetAt(index) : nullptr;
}

// What a host keeps of an instance when it saves its project: the chunk, when the plug-in
// says it has one, and every parameter's value.
struct SavedState {
    bool chunkFlag = false;
    VstIntPtr chunkBytes = 0;
    void* chunk = nullptr;
    std::vector<float> params;
};

SavedState Save(AEffect* e)
{
    SavedState saved;
    saved.chunkFlag = (e->flags & effFlagsProgramChunks) != 0;
    saved.chunkBytes = e->dispatcher(e, effGetChunk, 0, 0, &saved.chunk, 0.0f);
    for (VstInt32 i = 0; i < e->numParams; ++i)
        saved.params.push_back(e->getParameter(e, i));
    return saved;
}

// A reopened project: the host sets every saved parameter on the new instance.
void Restore(AEffect* e, const SavedState& saved)
{
    for (size_t i = 0; i < saved.params.size(); ++i)
        e->setParameter(e, VstInt32(i), saved.params[i]);
}

} // namespace

TEST(HostProject, OnlyTheHostParametersComeBackInTheNextInstance)
{
    ScopedSchematicFile trailer(ProjectArchive());
    GdiplusSession gdiplus;
    SavedState saved;
    {
        EntryInstance first;
        AEffect* e = first.Effect();
        ASSERT_NE(nullptr, e);
        ASSERT_EQ(kCount, first.Synth()->m_pRoot->GetSchematic()->m_insts.GetSize());
        EXPECT_EQ(1, e->numPrograms);
        ASSERT_EQ(1, e->numParams);

        // The user's changes in the editor: the small box typed into, the loose box moved by
        // its body and the follower's link dropped on empty space with the mouse, the name
        // box deleted; the host turns the parameter.
        first.OpenEditor();
        CVstWnd* wnd = first.Editor()->m_pWnd;
        auto* small = static_cast<CInstEdit*>(At(first, kSmall));
        ASSERT_TRUE(small->HasEditWindow());
        TypeInto(small->GetEdit(), "0.9");
        EXPECT_FLOAT_EQ(0.9f, small->m_fValue);
        MouseDown(wnd, kZoom * 41, kZoom * 2 + 2);
        ASSERT_EQ(At(first, kLoose), wnd->m_pMovedInst) << "the body is grabbed";
        MouseMove(wnd, kZoom * 51, kZoom * 22);
        MouseUp(wnd, kZoom * 51, kZoom * 22);
        EXPECT_EQ(50, At(first, kLoose)->m_x);
        CInstInput* followed = At(first, kFollower)->GetInput(0);
        MouseDown(wnd, kZoom * followed->GetX(), kZoom * followed->GetY());
        MouseMove(wnd, kZoom * 10, kZoom * 30);
        MouseUp(wnd, kZoom * 10, kZoom * 40);
        EXPECT_EQ(0, followed->GetLinkCount());
        DeleteFromLevel(At(first, kName));
        ASSERT_EQ(kCount - 1, first.Synth()->m_pRoot->GetSchematic()->m_insts.GetSize());
        char name[16] = "junk";
        e->dispatcher(e, effGetParamName, 0, 0, name, 0.0f);
        EXPECT_STREQ("", name) << "the name box is gone";
        e->setParameter(e, 0, 0.25f);

        saved = Save(e);
        first.CloseEditor();
    }
    EXPECT_FALSE(saved.chunkFlag);
    EXPECT_EQ(0, saved.chunkBytes) << "no chunk to keep";
    EXPECT_EQ(nullptr, saved.chunk);
    EXPECT_EQ(std::vector<float>{0.25f}, saved.params);

    // The project reopened: a new instance from the same plug-in, the parameter set again.
    EntryInstance next;
    ASSERT_NE(nullptr, next.Effect());
    Restore(next.Effect(), saved);
    EXPECT_FLOAT_EQ(0.25f, next.Effect()->getParameter(next.Effect(), 0));
    char name[16] = {};
    next.Effect()->dispatcher(next.Effect(), effGetParamName, 0, 0, name, 0.0f);
    EXPECT_STREQ("Level", name);
    // Everything else is the trailer's schematic again.
    ASSERT_EQ(kCount, next.Synth()->m_pRoot->GetSchematic()->m_insts.GetSize());
    auto* small = static_cast<CInstEdit*>(At(next, kSmall));
    EXPECT_STREQ("1.5", small->m_text.GetString());
    EXPECT_FLOAT_EQ(1.5f, small->m_fValue);
    EXPECT_EQ(40, At(next, kLoose)->m_x);
    EXPECT_EQ(2, At(next, kLoose)->m_y);
    CInstInput* followed = At(next, kFollower)->GetInput(0);
    ASSERT_EQ(1, followed->GetLinkCount());
    EXPECT_EQ(small, followed->GetLink(0)->m_pInstOutput->m_pOwner);
}
