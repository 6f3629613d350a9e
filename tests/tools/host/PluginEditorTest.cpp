// End to end: a schematic without a front panel, packed into a copy of the built plug-in,
// whose editor the host opens in a window of its own, idles, captures and closes; the
// picture shows the schematic on its grid.
#include <gtest/gtest.h>

#include <string>
#include "engine/InstModule.h"
#include "tests/support/GdiplusSession.h"
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"
#include "tests/support/RunProgram.h"

namespace {

std::string PluginPath() { return ToolPath("..\\RavelboxVST2.dll"); }

constexpr Gdiplus::ARGB kGrey = 0xFFC4C4C4;
constexpr Gdiplus::ARGB kGridOnGrey = 0xFFD3D3D3;
constexpr Gdiplus::ARGB kGridCrossing = 0xFFDEDEDE;

bool Near(const Gdiplus::Color& c, Gdiplus::ARGB expected, int tolerance)
{
    return ColorsNear(c.GetValue() | 0xFF000000u, expected, tolerance);
}

TEST(PluginEditor, TheHostSeesTheSchematicOnItsGrid)
{
    if (ReadBytes(PluginPath()).empty())
        GTEST_SKIP() << "plug-in not built at " << PluginPath();
    SchematicBuilder b;
    VelocityChain chain = BuildVelocityChain(b);
    // Components at grid (4, 6) and on along one row; the lower right stays empty.
    int x = 4;
    for (CInst* inst : {static_cast<CInst*>(chain.midi), static_cast<CInst*>(chain.notes),
                        static_cast<CInst*>(chain.mono), static_cast<CInst*>(chain.left),
                        static_cast<CInst*>(chain.right)}) {
        inst->m_x = BYTE(x);
        inst->m_y = 6;
        x += 8;
    }
    ArchiveHeader header;
    header.format = 0xFF;
    header.instrument = 1;
    header.noEditor = 0;
    header.frame = 1;
    header.frameWords[4] = 320;
    header.frameWords[5] = 200;

    ScratchFolder folder;
    const std::string qvl = folder.Path("fixture.qvl");
    const std::string dll = folder.Path("Fixture.dll");
    const ArchiveBytes archive = WriteSchematicArchive(b.Root(), header);
    ASSERT_TRUE(WriteBytes(qvl, std::vector<uint8_t>(archive.begin(), archive.end())));
    ProgramResult packed = RunProgram(ToolPath("pack.exe"), {PluginPath(), dll, "schematic.qvl=" + qvl});
    ASSERT_EQ(0, packed.exitCode) << packed.out << packed.err;

    const std::string png = folder.Path("editor.png");
    ProgramResult r = RunProgram(ToolPath("host.exe"), {dll, "--editor", png});
    ASSERT_EQ(0, r.exitCode) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find("editor: 320 x 200 pixels")) << r.out;

    GdiplusSession gdiplus;
    std::wstring widePath(png.begin(), png.end());
    Gdiplus::Bitmap image(widePath.c_str());
    ASSERT_EQ(Gdiplus::Ok, image.GetLastStatus());
    ASSERT_EQ(320u, image.GetWidth());
    ASSERT_EQ(200u, image.GetHeight());
    Gdiplus::Color c;
    image.GetPixel(300, 180, &c);
    EXPECT_TRUE(Near(c, kGrey, 3)) << std::hex << c.GetValue();
    image.GetPixel(296, 180, &c);
    EXPECT_TRUE(Near(c, kGridOnGrey, 8)) << std::hex << c.GetValue();
    image.GetPixel(300, 184, &c);
    EXPECT_TRUE(Near(c, kGridOnGrey, 8)) << std::hex << c.GetValue();
    // Something other than grey and grid where the components stand, and only grey and grid
    // in the empty lower part.
    int drawn = 0;
    int strayBelow = 0;
    for (int py = 0; py < 200; ++py)
        for (int px = 0; px < 320; ++px) {
            image.GetPixel(px, py, &c);
            bool plain = Near(c, kGrey, 3) || Near(c, kGridOnGrey, 8) || Near(c, kGridCrossing, 8);
            if (py >= 48 && py < 80 && px >= 32 && px < 300 && !plain)
                ++drawn;
            if (py >= 150 && !plain)
                ++strayBelow;
        }
    EXPECT_GT(drawn, 200);
    EXPECT_EQ(0, strayBelow);
}

}
