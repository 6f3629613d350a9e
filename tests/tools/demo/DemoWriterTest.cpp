// The demo's writer, which makedemo runs: the demo is written whole, and a demo whose root
// level has grown past what the archive holds is refused with the level writer's message,
// with nothing written for makedemo to put into its file.
#include <gtest/gtest.h>

#include <string>
#include <vector>
#include "catalogue/Registration.h"
#include "components/InstAdd.h"
#include "engine/InstModule.h"
#include "engine/Registries.h"
#include "engine/Schematic.h"
#include "engine/Synth.h"
#include "platform/File.h"
#include "tests/support/MessageRecorder.h"
#include "tools/demo/DemoSchematic.h"

namespace {

TEST(DemoWriter, ARootLevelPastTheArchivesCountIsRefusedWithNothingWritten)
{
    RegisterConnectorSymbols();
    RegisterConnectorNames();
    RegisterToolbox();
    MessageRecorder rec;
    {
        CSynth synth;
        BuildDemoSchematic(synth);
        CMemFile file;
        EXPECT_TRUE(WriteDemoArchive(synth, file));
        EXPECT_GT(file.GetLength(), 100u);
    }
    EXPECT_TRUE(rec.Texts().empty());

    CSynth synth;
    BuildDemoSchematic(synth);
    CInstModule* root = synth.m_pRoot;
    while (root->GetSchematic()->m_insts.GetSize() < 256)
        root->GetSchematic()->AddInst(new CInstAdd(&synth, root, FindToolboxSymbol("AddFloat"), 2, 50, 0, 0));
    CMemFile file;
    EXPECT_FALSE(WriteDemoArchive(synth, file));
    EXPECT_EQ(0u, file.GetLength());
    EXPECT_EQ(std::vector<std::string>{"CSchematic::SaveBin> 256 components in one level, the archive holds at most 255"},
              rec.Texts());
}

}  // namespace
