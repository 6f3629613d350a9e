// End to end: a schematic written with the project's writers is packed into a copy of
// the built plug-in with the packer, and the host plays notes through it into a WAV file.
#include <gtest/gtest.h>

#include <cmath>
#include "tests/support/SchematicArchive.h"
#include "tests/support/StreamFixtures.h"
#include "tests/support/RunProgram.h"
#include "tests/tools/WaveReader.h"

namespace {

constexpr int kRate = 44100;

std::string PluginPath()
{
    return ToolPath("..\\RavelboxVST2.dll");
}

// Packs the archive as the trailer's schematic entry into a copy of the plug-in.
std::string PackPlugin(const ScratchFolder& folder, const ArchiveBytes& archive)
{
    const std::string qvl = folder.Path("fixture.qvl");
    const std::string dll = folder.Path("Fixture.dll");
    EXPECT_TRUE(WriteBytes(qvl, std::vector<uint8_t>(archive.begin(), archive.end())));
    ProgramResult packed = RunProgram(ToolPath("pack.exe"), {PluginPath(), dll, "schematic.qvl=" + qvl});
    EXPECT_EQ(0, packed.exitCode) << packed.out << packed.err;
    return dll;
}

// The largest distance from the value over the samples of [from, to) seconds.
float Deviation(const std::vector<float>& channel, double from, double to, float value)
{
    float worst = 0.0f;
    for (size_t i = size_t(from * kRate); i < size_t(to * kRate) && i < channel.size(); ++i)
        worst = std::fmax(worst, std::fabs(channel[i] - value));
    return worst;
}

// The velocity chain packed into a copy of the built plug-in; skips when there is none.
class PluginRender : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (ReadBytes(PluginPath()).empty())
            GTEST_SKIP() << "plug-in not built at " << PluginPath();
        BuildVelocityChain(b);
        dll = PackPlugin(folder, WriteSchematicArchive(b.Root(), InstrumentHeader()));
    }
    SchematicBuilder b;
    ScratchFolder folder;
    std::string dll;
};

TEST_F(PluginRender, TheWaveHoldsTheSummedVelocitiesOfTheSoundingNotes)
{
    const std::string wav = folder.Path("out.wav");
    // Note 60 at velocity 127 from 0.1 s to 0.3 s, note 64 at velocity 64 from 0.1 s to 0.4 s.
    ProgramResult r = RunProgram(ToolPath("host.exe"),
                                 {dll, "--notes", "60,127,0.1,0.2:64,64,0.1,0.3", "--seconds", "0.6", "--out", wav});
    ASSERT_EQ(0, r.exitCode) << r.out << r.err;
    Wave wave;
    ASSERT_TRUE(ReadWave(wav, wave));
    ASSERT_EQ(2, wave.channels);
    ASSERT_EQ(size_t(0.6 * kRate), wave.samples[0].size());
    const float both = 1.0f + 64 * 0.007874016f;
    const float one = 64 * 0.007874016f;
    // Events take effect at the start of the block they fall in; a voice ends at the end of
    // the block in which its end is found: the checks keep a few blocks away from the edges.
    const struct {
        double from, to;
        float value;
    } rows[] = {{0.0, 0.09, 0.0f}, {0.12, 0.29, both}, {0.32, 0.39, one}, {0.43, 0.6, 0.0f}};
    for (const auto& row : rows)
        for (int c = 0; c < 2; ++c)
            EXPECT_LT(Deviation(wave.samples[size_t(c)], row.from, row.to, row.value), 1e-6f)
                << "channel " << c << " from " << row.from << " s";
    EXPECT_NEAR(1.5039370, both, 1e-6);
}

TEST_F(PluginRender, TheHostReportsTheInstrumentsRecord)
{
    ProgramResult r = RunProgram(ToolPath("host.exe"), {dll, "--info"});
    ASSERT_EQ(0, r.exitCode) << r.out << r.err;
    EXPECT_NE(std::string::npos, r.out.find("EffectName")) << r.out;
    EXPECT_NE(std::string::npos, r.out.find("5x71")) << r.out;
}

}  // namespace
