// The file-dialog component over the real common file dialog, owned by the editor window;
// the test closes each dialog from inside its modal loop.
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>
#include "frontpanel/InstFileDialog.h"
#include "engine/GuiLock.h"
#include "engine/InstInput.h"
#include "engine/codegen/EngineMutex.h"
#include "platform/FileDialog.h"
#include "platform/MessageBox.h"
#include "tests/frontpanel/editor/EditorFixtures.h"
#include "tests/support/RecordingInst.h"
#include "tests/support/StreamFixtures.h"

namespace {

// Control ids of the explorer-style dialog: the file name box and the file type list.
constexpr int kFileNameBox = 0x47C;
constexpr int kFileTypeList = 0x470;

std::string FirstFileType(HWND dialog)
{
    char text[256] = {};
    SendDlgItemMessageA(dialog, kFileTypeList, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
    return text;
}

struct Seen {
    std::string title;
    std::string fileName;
    std::string fileType;
    HWND owner = nullptr;
    bool mustNotWait = false;
};

class FileDialog : public testing::Test {
protected:
    void SetUp() override
    {
        SchematicBuilder& b = rig.Builder();
        dialog = b.Add<CInstFileDialog>(b.Root(), TableRecord(CInstFileDialog::kTypeId));
        filter = b.Add<CRecordingInst>(b.Root(), b.Record("Filter", {}, {"stringOutput"}));
        probe = b.Add<CRecordingInst>(b.Root(), b.Record("Probe", {"stringInput"}, {}));
        b.Link(filter, 0, dialog, CInstFileDialog::kFilterInput);
        b.Link(dialog, 0, probe, 0);
        editor = rig.MakeEditor();
        editor->open(host.m_hWnd);
    }
    // Closes the next file dialog with the button, after writing the name into it.
    ModalScript CloseWith(int button, const std::string& name = "")
    {
        return ModalScript(
            [this, button, name] {
                HWND d = ShownDialog();
                seen.title = TextOf(d);
                seen.fileName = TextOf(GetDlgItem(d, kFileNameBox));
                seen.fileType = FirstFileType(d);
                seen.owner = GetWindow(d, GW_OWNER);
                seen.mustNotWait = AfxMustNotWait() || EngineMutex.IsHeldByCallingThread();
                if (!name.empty())
                    SetDlgItemTextA(d, kFileNameBox, name.c_str());
                PostMessageA(d, WM_COMMAND, button, 0);
            },
            [] { return ShownDialog() != nullptr; });
    }

    EditorRig rig;
    HostWindow host;
    CVstEditor* editor = nullptr;
    CInstFileDialog* dialog = nullptr;
    CRecordingInst* filter = nullptr;
    CRecordingInst* probe = nullptr;
    Seen seen;
};

TEST_F(FileDialog, AConfirmedPathBecomesTheOutputAndFiresOnce)
{
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    const std::string path = std::string(dir) + "ravelbox-chosen.txt";
    CloseHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    {
        ModalScript script = CloseWith(IDOK, path);
        dialog->TriggerId(filter, 1, CInstFileDialog::kTriggerInput);
        EXPECT_TRUE(script.Ran());
    }
    EXPECT_EQ("Output File", seen.title);
    EXPECT_EQ("filename", seen.fileName);
    EXPECT_EQ("All files (*.*)", seen.fileType);
    // Windows makes the owner of a dialog the top-level window of the window given.
    EXPECT_EQ(GetAncestor(editor->m_pWnd->m_hWnd, GA_ROOT), seen.owner);
    EXPECT_EQ(0, lstrcmpiA(path.c_str(), dialog->GetString(0)));
    ASSERT_EQ(1u, probe->m_calls.size());
    EXPECT_EQ(0u, probe->m_calls[0].find("TriggerId(" + CRecordingInst::Arg(dialog) + ","));
    DeleteFileA(path.c_str());
}

TEST_F(FileDialog, CancellingKeepsThePathAndFiresNothing)
{
    dialog->m_path = "C:\\earlier.txt";
    filter->m_stringAnswer = "Text files|*.txt"; // the schematic's filter, without its end
    {
        ModalScript script = CloseWith(IDCANCEL);
        dialog->TriggerId(filter, 1, CInstFileDialog::kTriggerInput);
        EXPECT_TRUE(script.Ran());
    }
    EXPECT_EQ("Text files", seen.fileType);
    EXPECT_EQ(CString("C:\\earlier.txt"), dialog->GetString(0));
    EXPECT_TRUE(probe->m_calls.empty());
    dialog->TriggerId(filter, 2, CInstFileDialog::kFilterInput); // opens nothing
}

// A trigger where nobody may wait for a person never runs a modal loop there: on another
// thread (the host's audio thread, a graph worker), or on the window's thread inside a host
// parameter (the engine lock held), the MIDI path or a draw pass (the GUI lock held). The
// dialog opens from the editor window's messages, where the thread holds neither lock.
TEST_F(FileDialog, ATriggerWhereNobodyMayWaitOpensTheDialogFromTheWindowsMessages)
{
    using Fire = std::function<void()>;
    const struct {
        const char* where;
        std::function<void(const Fire&)> around;
    } rows[] = {
        {"another thread", [](const Fire& fire) { std::thread(fire).join(); }},
        {"a host parameter", [](const Fire& fire) { CSingleLock lock(&EngineMutex, true); fire(); }},
        {"the MIDI path", [](const Fire& fire) { CNoWaitScope midi; fire(); }},
        {"a draw pass", [](const Fire& fire) { CGuiLock lock; fire(); }},
    };
    for (const auto& row : rows) {
        seen = Seen{};
        ModalScript script = CloseWith(IDCANCEL);
        row.around([this] { dialog->TriggerId(filter, 1, CInstFileDialog::kTriggerInput); });
        EXPECT_FALSE(script.Ran()) << row.where << ": the dialog ran in place";
        PumpMessages();
        EXPECT_TRUE(script.Ran()) << row.where;
        EXPECT_EQ("Output File", seen.title) << row.where;
        EXPECT_FALSE(seen.mustNotWait) << row.where << ": the dialog ran where nobody may wait";
    }
}

TEST(FileDialogFilter, TheFilterIsAlwaysHandedOverAsEndedPairs)
{
    struct Row {
        const char* filter;
        std::string pairs;
    };
    const Row rows[] = {
        {"All files (*.*)|*.*||", std::string("All files (*.*)\0*.*\0\0", 21)},
        {"Text|*.txt", std::string("Text\0*.txt\0\0", 12)},
        {"Text|*.txt|Wave|*.wav|", std::string("Text\0*.txt\0Wave\0*.wav\0\0", 23)},
        {"Text|*.txt|Lonely", std::string("Text\0*.txt\0\0", 12)},
        {"||", std::string("\0\0", 2)},
        {"", std::string("\0\0", 2)},
    };
    for (const Row& row : rows) {
        const std::vector<char> pairs = CFileDialog::FilterPairs(row.filter);
        EXPECT_EQ(row.pairs, std::string(pairs.begin(), pairs.end())) << row.filter;
    }
}

// Pulls the path from its input when the event arrives.
class CPathPuller : public CRecordingInst {
public:
    using CRecordingInst::CRecordingInst;
    void TriggerId(CInst* sender, UINT stamp, int index) override
    {
        m_pulled.push_back(GetInput(0)->GetString());
        CRecordingInst::TriggerId(sender, stamp, index);
    }
    std::vector<CString> m_pulled;
};

TEST(FileDialogCases, AnOpenDialogWithoutReadOnlyBoxWhoseConfirmedPathIsPulledAtTheEvent)
{
    EditorRig rig;
    HostWindow host;
    SchematicBuilder& b = rig.Builder();
    auto* dialog = b.Add<CInstFileDialog>(b.Root(), TableRecord(CInstFileDialog::kTypeId));
    auto* puller = b.Add<CPathPuller>(b.Root(), b.Record("Puller", {"stringInput"}, {}));
    b.Link(dialog, 0, puller, 0);
    CVstEditor* editor = rig.MakeEditor();
    editor->open(host.m_hWnd);
    char dir[MAX_PATH];
    GetTempPathA(MAX_PATH, dir);
    const std::string path = std::string(dir) + "ravelbox-pulled.txt";
    CloseHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    std::string okText;
    std::string fileType;
    bool readOnlyShown = true;
    {
        ModalScript script(
            [&] {
                HWND d = ShownDialog();
                okText = TextOf(GetDlgItem(d, IDOK));
                fileType = FirstFileType(d);
                HWND readOnly = GetDlgItem(d, 0x410);
                readOnlyShown = readOnly && IsWindowVisible(readOnly);
                SetDlgItemTextA(d, kFileNameBox, path.c_str());
                PostMessageA(d, WM_COMMAND, IDOK, 0);
            },
            [] { return ShownDialog() != nullptr; });
        dialog->TriggerId(nullptr, 1, CInstFileDialog::kTriggerInput);  // the filter input is unlinked
        EXPECT_TRUE(script.Ran());
    }
    EXPECT_NE(std::string::npos, okText.find("Open")) << okText;
    EXPECT_EQ("All files (*.*)", fileType);
    EXPECT_FALSE(readOnlyShown);
    ASSERT_EQ(1u, puller->m_pulled.size());
    EXPECT_EQ(0, lstrcmpiA(path.c_str(), puller->m_pulled[0]));
    ASSERT_EQ(1u, puller->m_calls.size());
    DeleteFileA(path.c_str());
}

}
