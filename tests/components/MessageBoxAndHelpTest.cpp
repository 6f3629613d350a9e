// The message box and the help input take part in no traffic: a schematic holding them
// loads, plays and saves; the message box writes its text-form element; the help input is
// its module's record of one, and no destructor touches a module that is deleting its level.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include "components/InstFloatToMono.h"
#include "components/InstMessageBox.h"
#include "components/InstXInHelp.h"
#include "engine/Schematic.h"
#include "platform/Archive.h"
#include "platform/File.h"
#include "tests/support/ComponentRecord.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"

namespace {

// What the loader makes for the key "MessageBox": a component without a type record.
CInstMessageBox* AddMessageBox(SchematicBuilder& b, CInstModule* module)
{
    return b.Add<CInstMessageBox>(module, nullptr, 7, 9);
}

template <typename T>
T* FindIn(CInstModule* module)
{
    const CInstArray& insts = module->GetSchematic()->m_insts;
    for (int i = 0; i < insts.GetSize(); ++i)
        if (auto* found = dynamic_cast<T*>(insts.GetAt(i)))
            return found;
    return nullptr;
}

} // namespace

TEST(MessageBoxAndHelp, ASchematicHoldingThemLoadsPlaysAndSaves)
{
    ArchiveBytes bytes;
    {
        SchematicBuilder b;
        CInstMessageBox* box = AddMessageBox(b, b.Root());
        box->m_caption = "hello";
        b.Add<CInstXInHelp>(b.Root(), TableRecord(CInstXInHelp::kTypeId), 3, 4);
        auto* mono = b.Add<CInstFloatToMono>(b.Root(), TableRecord(CInstFloatToMono::kTypeId));
        auto* left = b.Add<CInstLeftOut>(b.Root(), ToolboxRecord("LeftOut"));
        auto* right = b.Add<CInstRightOut>(b.Root(), ToolboxRecord("RightOut"));
        b.Link(mono, 0, left, 0);
        b.Link(mono, 0, right, 0);
        bytes = WriteSchematicArchive(b.Root());
    }
    MessageRecorder messages;
    ScopedSchematicFile file(bytes);
    auto synth = std::make_unique<CSynth>();
    synth->New();
    CInstMessageBox* box = FindIn<CInstMessageBox>(synth->m_pRoot);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->m_caption, CString("hello"));
    EXPECT_EQ(box->m_inputs.GetSize() + box->m_outputs.GetSize(), 0);
    CInstXInHelp* help = FindIn<CInstXInHelp>(synth->m_pRoot);
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(synth->m_pRoot->m_pHelpInput, help);
    EXPECT_EQ(help->m_outputs.GetSize(), 1);
    float l[16], r[16];
    RenderReplacing(*synth, 16, l, r);
    EXPECT_EQ(l[15], 0.0f);
    EXPECT_TRUE(messages.Texts().empty());
    EXPECT_EQ(RecordTypeId(SaveComponentRecord(*box)), CInstMessageBox::kTypeId);
    EXPECT_EQ(RecordTypeId(SaveComponentRecord(*help)), CInstXInHelp::kTypeId);
}

TEST(MessageBoxAndHelp, TheMessageBoxWritesItsElementInBothVariants)
{
    SchematicBuilder b;
    CInstMessageBox* box = AddMessageBox(b, b.Root());
    box->m_caption = "not written";
    const std::string element = "<MessageBox name=\"" + std::string(box->GetName().GetString()) + "\" x=\"7\" y=\"9\" />";

    CMemFile raw;
    int depth = 1;
    box->WriteXmlPanel(&raw, depth);
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(raw.GetData()), size_t(raw.GetLength())),
              "  " + element + "\r\n");

    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    const std::string path = std::string(dir) + "ravelbox_messagebox_test.txt";
    {
        CStdioFile text;
        ASSERT_TRUE(text.Open(path.c_str(), CFile::modeCreate | CFile::modeWrite));
        depth = 2;
        box->WriteXml(&text, depth);
        text.Close();
    }
    CStdioFile text;
    ASSERT_TRUE(text.Open(path.c_str(), CFile::modeRead));
    CString line;
    ASSERT_TRUE(text.ReadString(line));
    EXPECT_EQ(std::string(line.GetString()), "    " + element);
    EXPECT_FALSE(text.ReadString(line));
    text.Close();
    DeleteFileA(path.c_str());
}

// Nothing in the player asks a message box to show itself; asked, it shows its caption,
// and nothing while its schematic is being read (or without a synth).
TEST(MessageBoxAndHelp, TheMessageBoxShowsItsTextOnlyOnceTheSchematicIsLoaded)
{
    SchematicBuilder b;
    CInstMessageBox* box = AddMessageBox(b, b.Root());
    box->m_caption = "hello";
    MessageRecorder messages;
    b.Synth().m_bLoaded = 0;
    box->ShowMessage(1, 2, 3, 4, 5);
    EXPECT_TRUE(messages.Texts().empty());
    b.Synth().m_bLoaded = 1;
    box->ShowMessage(1, 2, 3, 4, 5);
    EXPECT_EQ(std::vector<std::string>{"hello"}, messages.Texts());
    CInstMessageBox loose(nullptr, b.Root(), nullptr, 0, 0, 0, 0);
    loose.m_caption = "unseen";
    loose.ShowMessage(0, 0, 0, 0, 0);
    EXPECT_EQ(1u, messages.Texts().size());
}

TEST(MessageBoxAndHelp, TheModuleRecordsItsLastHelpInput)
{
    SchematicBuilder b;
    CInstModule* module = b.AddModule(b.Root());
    auto* first = b.Add<CInstXInHelp>(module, TableRecord(CInstXInHelp::kTypeId));
    EXPECT_EQ(module->m_pHelpInput, first);
    EXPECT_EQ(first->m_pModule, module);
    auto* second = b.Add<CInstXInHelp>(module, TableRecord(CInstXInHelp::kTypeId));
    EXPECT_EQ(module->m_pHelpInput, second);
    EXPECT_EQ(b.Root()->m_pHelpInput, nullptr);

    first->m_bSelected = 1;
    module->GetSchematic()->DeleteSelected();
    EXPECT_EQ(module->m_pHelpInput, second);
    second->m_bSelected = 1;
    module->GetSchematic()->DeleteSelected();
    EXPECT_EQ(module->m_pHelpInput, nullptr);

    // Made without a synth, or with another type record, it records nothing.
    CInstXInHelp loose(nullptr, module, TableRecord(CInstXInHelp::kTypeId), 0, 0, 0, 0);
    CInstXInHelp other(&b.Synth(), module, b.Record("Other", {}, {"triggerOutput"}), 0, 0, 0, 0);
    EXPECT_EQ(module->m_pHelpInput, nullptr);
}

TEST(MessageBoxAndHelp, AModuleDeletingItsLevelIsNotTouchedByItsHelpInputs)
{
    // Notes the module that the help input still holds when its destruction begins.
    struct WatchedHelp : CInstXInHelp {
        using CInstXInHelp::CInstXInHelp;
        ~WatchedHelp() override { *m_pSeen = m_pModule; }
        CInstModule** m_pSeen = nullptr;
    };
    SchematicBuilder b;
    CInstModule* module = b.AddModule(b.Root());
    CInstModule* seen[2] = {module, module};
    for (CInstModule*& slot : seen)
        b.Add<WatchedHelp>(module, TableRecord(CInstXInHelp::kTypeId))->m_pSeen = &slot;
    module->m_bSelected = 1;
    b.Root()->GetSchematic()->DeleteSelected();
    EXPECT_EQ(FindIn<CInstModule>(b.Root()), nullptr);
    EXPECT_EQ(seen[0], nullptr);
    EXPECT_EQ(seen[1], nullptr);

    // Deleted on its own, a help input still clears its module's record.
    CInstModule* kept = b.AddModule(b.Root());
    CInstModule* watched = nullptr;
    auto* help = b.Add<WatchedHelp>(kept, TableRecord(CInstXInHelp::kTypeId));
    help->m_pSeen = &watched;
    help->m_bSelected = 1;
    kept->GetSchematic()->DeleteSelected();
    EXPECT_EQ(watched, kept);
    EXPECT_EQ(kept->m_pHelpInput, nullptr);
}
