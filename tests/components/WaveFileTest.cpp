// The wave-file component: a load on its input's event reads the named file as 16-bit
// stereo (at most 65536 frames), a file it cannot use shows why and keeps the old sound,
// and both outputs play their arrays locked to the tick stamp.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>
#include "components/InstWaveFile.h"
#include "components/io/MmioWaveFile.h"
#include "engine/codegen/DynCode.h"
#include "tests/support/CodeBytes.h"
#include "tests/support/ComponentRecord.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/StreamFixtures.h"
#include "tests/support/WaveFixtures.h"

namespace {

const char kOpenFailed[] = "CInstWaveFile::TriggerId> failed to open file";
const char kEndsInsideData[] = "CInstWaveFile::TriggerId> file ends inside its data";
const char kNoSamples[] = "CInstWaveFile::TriggerId> no samples in file";

// A string source that names the file, linked to the wave file's input.
struct WaveRig {
    SchematicBuilder b;
    CRecordingInst* name;
    CInstWaveFile* wave;
    WaveRig()
    {
        name = b.Add<CRecordingInst>(b.Root(), b.Record("Name", {}, {"stringOutput"}));
        wave = b.Add<CInstWaveFile>(b.Root(), TableRecord(CInstWaveFile::kTypeId));
        b.Link(name, 0, wave, 0);
    }
    void Load(const std::string& path)
    {
        name->m_stringAnswer = path.c_str();
        wave->TriggerId(name, 0, 0);
    }
    void Load(const WaveBytes& bytes)
    {
        TempWaveFile file(bytes);
        Load(file.Path());
    }
};

std::vector<short> Ramp(int n)
{
    std::vector<short> values;
    for (int i = 0; i < n; ++i)
        values.push_back(short(i % 30000));
    return values;
}

float Scaled(short value) { return float(value) * 3.0518509e-5f; }

} // namespace

TEST(WaveFile, LoadsSixteenBitStereoAndMono)
{
    WaveRig r;
    MessageRecorder messages;
    r.Load(PcmWave(2, Samples({32767, -32768, 1, -1, 0, 16384})));
    EXPECT_EQ(r.wave->m_frameCount, 3);
    EXPECT_EQ(r.wave->m_left[0], 1.0f);
    EXPECT_FLOAT_EQ(r.wave->m_right[0], -1.0000305f);
    EXPECT_EQ(r.wave->m_left[1], Scaled(1));
    EXPECT_EQ(r.wave->m_right[1], Scaled(-1));
    EXPECT_EQ(r.wave->m_right[2], Scaled(16384));
    EXPECT_EQ(r.wave->m_left[3], 0.0f);
    EXPECT_TRUE(messages.Texts().empty());

    // Mono data is read as stereo: even samples go left, odd ones right.
    r.Load(PcmWave(1, Samples({100, 200, 300, 400, 500})));
    EXPECT_EQ(r.wave->m_frameCount, 2);
    EXPECT_EQ(r.wave->m_left[0], Scaled(100));
    EXPECT_EQ(r.wave->m_right[0], Scaled(200));
    EXPECT_EQ(r.wave->m_left[1], Scaled(300));
    EXPECT_EQ(r.wave->m_right[1], Scaled(400));
    EXPECT_EQ(r.wave->m_left[2], 0.0f);  // the odd last sample makes no frame
    EXPECT_NE(r.wave->m_pReader, nullptr);
}

TEST(WaveFile, LoadsAtMostTheFramesTheArraysHold)
{
    WaveRig r;
    r.Load(PcmWave(2, Samples(Ramp(2 * 100000))));
    EXPECT_EQ(r.wave->m_frameCount, CInstWaveFile::kMaxFrames);
    EXPECT_EQ(r.wave->m_left[65535], Scaled(short(2 * 65535 % 30000)));
    EXPECT_EQ(r.wave->m_right[65535], Scaled(short((2 * 65535 + 1) % 30000)));
}

TEST(WaveFile, FilesItCannotUseShowWhyAndReadNothingOutOfBounds)
{
    const WaveBytes format = FormatBody(WAVE_FORMAT_PCM, 2, 16);
    const struct {
        const char* name;
        WaveBytes file;
        const char* message;
        int frames;        // frame count after the load
        float left0;       // left[0] after the load; 9.0 where the arrays keep their content
    } cases[] = {
        {"no fmt", RiffFile({{"data", Samples({100, 200})}}), kOpenFailed, 0, 9.0f},
        {"no data", RiffFile({{"fmt ", format}}), kOpenFailed, 0, 9.0f},
        {"not WAVE", RiffFile({{"fmt ", format}, {"data", Samples({100, 200})}}, "AVI "), kOpenFailed, 0, 9.0f},
        {"short fmt", RiffFile({{"fmt ", WaveBytes(12, 0)}, {"data", Samples({100, 200})}}), kOpenFailed, 0, 9.0f},
        // Three whole frames of the eight claimed arrive, and only they are counted.
        {"data shorter than claimed", RiffFile({{"fmt ", format}, {"data", Samples({100, 2, 3, 4, 5, 6, 7}), 32}}),
         kEndsInsideData, 3, Scaled(100)},
        {"zero-length data", PcmWave(2, {}), kNoSamples, 0, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WaveRig r;
        r.wave->m_left[0] = 9.0f;
        r.wave->m_right[5] = 9.0f;
        r.wave->m_frameCount = 7;
        MessageRecorder messages;
        r.Load(c.file);
        EXPECT_EQ(messages.Texts(), std::vector<std::string>{c.message});
        EXPECT_EQ(r.wave->m_frameCount, c.frames);
        EXPECT_EQ(r.wave->m_left[0], c.left0);
        EXPECT_EQ(r.wave->m_right[5], c.left0 == 9.0f ? 9.0f : 0.0f);
    }
}

TEST(WaveFile, AMissingFileKeepsTheOldSoundAndSavesNoFrames)
{
    WaveRig r;
    r.Load(PcmWave(2, Samples({1000, 2000})));
    ASSERT_EQ(r.wave->m_frameCount, 1);
    MessageRecorder messages;
    r.Load(std::string("no such wave file.wav"));
    EXPECT_EQ(messages.Texts(), std::vector<std::string>{kOpenFailed});
    EXPECT_EQ(r.wave->m_frameCount, 0);
    EXPECT_EQ(r.wave->m_left[0], Scaled(1000));
    EXPECT_EQ(r.wave->m_pReader, nullptr);
    EXPECT_EQ(SaveComponentRecord(*r.wave).size(), 8u + 4u);  // header, empty caption, count 0

    // Events on other inputs load nothing.
    r.name->m_stringAnswer = "";
    r.wave->TriggerId(r.name, 0, 1);
    EXPECT_EQ(messages.Texts().size(), 1u);
}

TEST(WaveFile, OutputsPlayTheArraysLockedToTheTickStamp)
{
    WaveRig r;
    r.Load(PcmWave(2, Samples(Ramp(2 * 1000))));
    ASSERT_EQ(r.wave->m_frameCount, 1000);
    std::unique_ptr<CDynCode> unit(new CDynCode(DynCodeIdCounter++));
    CCodeClosure left;
    CCodeClosure right;
    r.wave->GetPointersLeft(unit.get(), &left.code, &left.data, 0);
    r.wave->GetPointersLeft(unit.get(), &right.code, &right.data, 1);
    ASSERT_NE(left.code, 0u);
    EXPECT_NE(left.data, right.data);
    EXPECT_EQ(r.wave->GetSpeedLeft(0, 0), -1);

    const struct {
        DWORD stamp;
        float left;
        float right;
    } ticks[] = {
        {0, Scaled(0), Scaled(1)},       {999, Scaled(1998), Scaled(1999)}, {1000, 0.0f, 0.0f},
        {65535, 0.0f, 0.0f},             {65536, Scaled(0), Scaled(1)},     {65536 + 7, Scaled(14), Scaled(15)},
    };
    for (const auto& t : ticks) {
        const std::array<float, 4> l = RunClosure(&left, t.stamp);
        const std::array<float, 4> rr = RunClosure(&right, t.stamp);
        for (int lane = 0; lane < 4; ++lane) {
            EXPECT_EQ(l[lane], t.left) << t.stamp;
            EXPECT_EQ(rr[lane], t.right) << t.stamp;
        }
    }

    // Asked again for the same unit it builds nothing; another output index gets nothing.
    CCodeClosure again;
    r.wave->GetPointersLeft(unit.get(), &again.code, &again.data, 0);
    EXPECT_EQ(again.data, left.data);
    CCodeClosure none;
    r.wave->GetPointersLeft(unit.get(), &none.code, &none.data, 2);
    EXPECT_EQ(none.code, 0u);

    // Destroyed before its unit, it leaves the unit.
    EXPECT_EQ(unit->m_modules.GetSize(), 2);
    r.wave->m_bSelected = 1;
    r.b.Root()->GetSchematic()->DeleteSelected();
    EXPECT_EQ(unit->m_modules.GetSize(), 0);
}
