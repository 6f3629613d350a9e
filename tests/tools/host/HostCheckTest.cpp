// The host's check mode in its quick form: it runs clean on the demo, on a schematic with
// host parameters and edit boxes, and on one whose first tick raises a message, which the
// user-interface thread shows while the audio thread renders in time; and it finds what a
// faulty plug-in does (a NaN in its outputs, a handle, a GDI object and heap memory kept by
// every instance, a GDI object kept by every editor open, a message box on the audio
// thread), but objects made once are no leak; a box whose thread takes no messages for a
// while holds up neither the answers to the other boxes nor the check, and every box is
// answered once; and a plug-in whose block never returns ends the check with the hung step
// named, however its unload would wait.
#include <gtest/gtest.h>

#include <string>
#include "catalogue/Registration.h"
#include "catalogue/TypeTable.h"
#include "engine/Registries.h"
#include "frontpanel/InstEdit.h"
#include "frontpanel/InstEditFloat.h"
#include "frontpanel/InstEditFloatPreset.h"
#include "frontpanel/InstEditString.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"
#include "tests/support/RunProgram.h"

namespace {

constexpr unsigned kCheckTimeoutMs = 240000;

std::string PluginPath() { return ToolPath("..\\RavelboxVST2.dll"); }

ProgramResult Check(const std::string& dll, const std::vector<std::string>& environment = {},
                    const std::vector<std::string>& more = {}, unsigned timeoutMs = kCheckTimeoutMs)
{
    std::vector<std::string> args = {dll, "--check", "--quick", "--seed", "7"};
    args.insert(args.end(), more.begin(), more.end());
    return RunProgram(ToolPath("host.exe"), args, environment, timeoutMs);
}

void ExpectEverySteps(const ProgramResult& r)
{
    for (const char* step : {"step counting", "step loads", "step block sizes", "step threads", "step messages",
                             "step editor", "step instances"})
        EXPECT_NE(std::string::npos, r.out.find(step)) << step << "\n" << r.out;
}

std::string Pack(const ScratchFolder& folder, const std::string& qvl, const std::string& name)
{
    const std::string dll = folder.Path(name);
    ProgramResult packed = RunProgram(ToolPath("pack.exe"), {PluginPath(), dll, "schematic.qvl=" + qvl});
    EXPECT_EQ(0, packed.exitCode) << packed.out << packed.err;
    return dll;
}

// The velocity chain, and three host parameters named by text boxes, each driving a small
// float box and an edit-base float box; an editor is allowed, so the boxes get controls.
ArchiveBytes ParameterArchive()
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    SchematicBuilder b;
    BuildVelocityChain(b);
    const char* names[] = {"Cutoff", "Resonance", "Gain"};
    for (int i = 0; i < 3; ++i) {
        const int y = 20 + 6 * i;
        auto* param = b.Add<CInstEditFloatPreset>(b.Root(), FindSymbolById(CInstEditFloatPreset::kTypeId), 20, y);
        auto* name = b.Add<CInstEditString>(b.Root(), FindToolboxSymbol("EditString"), 2, y);
        name->m_text = names[i];
        b.Link(name, 0, param, CInstEditFloatPreset::kNameInput);
        auto* small = b.Add<CInstEdit>(b.Root(), FindToolboxSymbol("EditSmallFloat"), 36, y);
        auto* box = b.Add<CInstEditFloat>(b.Root(), FindToolboxSymbol("EditFloat"), 50, y);
        b.Link(param, 0, small, 0);
        b.Link(small, 0, box, 0);
    }
    return WriteSchematicArchive(b.Root(), InstrumentHeader(false));
}

class HostCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (ReadBytes(PluginPath()).empty())
            GTEST_SKIP() << "plug-in not built at " << PluginPath();
    }
    ScratchFolder folder;
};

TEST_F(HostCheck, RunsCleanOnTheDemo)
{
    const std::string qvl = folder.Path("demo.qvl");
    ProgramResult made = RunProgram(ToolPath("makedemo.exe"), {qvl});
    ASSERT_EQ(0, made.exitCode) << made.out << made.err;
    ProgramResult r = Check(Pack(folder, qvl, "RavelboxDemo.dll"));
    EXPECT_EQ(0, r.exitCode) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find("check: 0 findings")) << r.out;
    ExpectEverySteps(r);
}

TEST_F(HostCheck, RunsCleanOnASchematicWithHostParameters)
{
    const std::string qvl = folder.Path("params.qvl");
    const ArchiveBytes archive = ParameterArchive();
    ASSERT_TRUE(WriteBytes(qvl, std::vector<uint8_t>(archive.begin(), archive.end())));
    ProgramResult r = Check(Pack(folder, qvl, "Params.dll"));
    EXPECT_EQ(0, r.exitCode) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find("check: 0 findings")) << r.out;
    ExpectEverySteps(r);
}

TEST_F(HostCheck, AFirstTickMessageIsShownOnTheMainThreadWhileTheAudioThreadKeepsTime)
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    SchematicBuilder b;
    BuildFirstTickMessage(b);
    const ArchiveBytes archive = WriteSchematicArchive(b.Root(), InstrumentHeader());
    const std::string qvl = folder.Path("message.qvl");
    ASSERT_TRUE(WriteBytes(qvl, std::vector<uint8_t>(archive.begin(), archive.end())));
    ProgramResult r = Check(Pack(folder, qvl, "Message.dll"));
    EXPECT_EQ(0, r.exitCode) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find("check: 0 findings")) << r.out;
    ExpectEverySteps(r);
    // The step's one instance shows the message once, on the check's own thread.
    EXPECT_NE(std::string::npos, r.out.find("1 message boxes shown, 1 of them on this thread; 0 late blocks")) << r.out;
    EXPECT_NE(std::string::npos,
              r.out.find(std::string("host: the plug-in showed a message box: \"") + kFirstTickMessage + "\""))
        << r.out;
    EXPECT_NE(std::string::npos, r.out.find("with the display: 3 loaded, 0 without an effect, 0 crashed, 0 hung")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("without a display: 3 loaded, 0 without an effect, 0 crashed, 0 hung"))
        << r.out;
}

TEST_F(HostCheck, FindsWhatAFaultyPlugInDoes)
{
    struct Case {
        const char* mode;
        std::vector<const char*> findings;
    };
    const Case cases[] = {
        {"nan", {"FINDING (block sizes): outputs not clean", "FINDING (threads): outputs not clean"}},
        {"leak", {"FINDING (instances): handles leak", "FINDING (instances): GDI objects leak",
                  "FINDING (instances): heap memory leaks"}},
        {"audiobox", {"FINDING (messages): the audio thread showed a message box and waited for it"}},
        {"editorleak", {"FINDING (editor): GDI objects leak: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        ProgramResult r = Check(ToolPath("hostprobe.dll"), {std::string("HOSTPROBE_MODE=") + c.mode});
        EXPECT_EQ(4, r.exitCode) << r.out << r.err;
        for (const char* finding : c.findings)
            EXPECT_NE(std::string::npos, r.out.find(finding)) << finding << "\n" << r.out;
    }
}

size_t Occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// In the step that renders eight instances at once, the thread of the first box takes no
// messages once its box is up, until another box has been answered, and the other seven
// boxes come only then: the host answers them all the same, the stuck box too once its
// thread takes messages again, and each box once however long it stays up. Each of the
// step's cycles (2, 8 and 2 instances) shows a box per instance.
TEST_F(HostCheck, AnswersEveryBoxOnceThoughTheThreadOfOneTakesNoMessages)
{
    // Far less than the probe's stuck box waits for an answer that never comes.
    ProgramResult r = Check(ToolPath("hostprobe.dll"), {"HOSTPROBE_MODE=stuckbox"}, {"--step-limit", "30"});
    EXPECT_FALSE(r.timedOut) << r.out << r.err;
    EXPECT_EQ(4, r.exitCode) << r.out << r.err;
    EXPECT_EQ(std::string::npos, r.out.find("the step hung")) << r.out;
    const size_t start = r.out.find("step instances");
    const size_t end = r.out.find("  audio:", start);
    ASSERT_NE(std::string::npos, end) << r.out;
    const std::string step = r.out.substr(start, end - start);
    EXPECT_EQ(1u, Occurrences(step, "\"The probe's thread takes no messages while its box is up\" (answered with"))
        << step;
    EXPECT_EQ(11u, Occurrences(step, "\"The probe stops its block to say something\" (answered with")) << step;
    EXPECT_NE(std::string::npos, r.out.find("check: ")) << r.out;
}

// Objects that an editor open makes once and keeps for the process, in the middle of the
// counted cycles, are no leak, however many they are: the count rose in the probe's cycle,
// and at most in one more where Wine made an object of its own for the windows.
TEST_F(HostCheck, TellsObjectsMadeOnceByAnEditorOpenFromALeak)
{
    ProgramResult r = Check(ToolPath("hostprobe.dll"), {"HOSTPROBE_MODE=editoronce"});
    EXPECT_EQ(std::string::npos, r.out.find("FINDING (editor)")) << r.out;
    const bool once = r.out.find("note: the GDI objects grew in 1 of 6 cycles only") != std::string::npos;
    const bool twice = r.out.find("note: the GDI objects grew in 2 of 6 cycles only") != std::string::npos;
    EXPECT_TRUE(once || twice) << r.out;
}

// The first block holds the lock that the probe's unload takes and never returns: the step
// limit ends the check with the step named, at once, though the unload would wait for ever.
TEST_F(HostCheck, AStepThatHangsEndsTheCheckWithAFinding)
{
    // Far more than the limit and the steps before it take; far less than the unload waits.
    constexpr unsigned kTimeoutMs = 60000;
    ProgramResult r = Check(ToolPath("hostprobe.dll"), {"HOSTPROBE_MODE=hang"}, {"--step-limit", "3"}, kTimeoutMs);
    EXPECT_FALSE(r.timedOut) << r.out << r.err;
    EXPECT_EQ(4, r.exitCode) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find("FINDING (block sizes): the step hung for 3 s (a deadlock?)")) << r.out;
    EXPECT_EQ(std::string::npos, r.out.find("step threads")) << r.out;
}

}  // namespace
