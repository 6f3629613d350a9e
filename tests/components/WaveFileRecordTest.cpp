// The wave-file component's record carries its frames: they come back from the record, a
// count beyond the data is an archive error before any frame is read, and a record with
// more frames than the arrays hold is read to its end while the arrays keep the first ones.
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include "components/InstWaveFile.h"
#include "platform/Exceptions.h"
#include "tests/support/ComponentRecord.h"

namespace {

std::unique_ptr<CInstWaveFile> MakeWaveFile()
{
    return std::make_unique<CInstWaveFile>(nullptr, nullptr, nullptr, 0, 0, 0, 0);
}

void PutDword(std::vector<BYTE>& bytes, DWORD value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(BYTE(value >> (8 * i)));
}

void PutFloat(std::vector<BYTE>& bytes, float value)
{
    DWORD bits;
    memcpy(&bits, &value, 4);
    PutDword(bytes, bits);
}

// A wave-file record: the generic header with an empty caption, then the count and frames
// (frame i is (i, -i)).
std::vector<BYTE> WaveRecord(DWORD count, DWORD framesWritten)
{
    std::vector<BYTE> bytes = {0x35, 0x01, 1, 0, 3, 4, 9, 0};
    PutDword(bytes, count);
    for (DWORD i = 0; i < framesWritten; ++i) {
        PutFloat(bytes, float(i));
        PutFloat(bytes, -float(i));
    }
    return bytes;
}

} // namespace

TEST(WaveFileRecord, FramesComeBackAndTheRestIsZero)
{
    std::unique_ptr<CInstWaveFile> written = MakeWaveFile();
    written->m_frameCount = 3;
    const float left[] = {0.5f, -1.0000305f, 1.0f};
    const float right[] = {0.25f, 0.0f, -0.75f};
    for (int i = 0; i < 3; ++i) {
        written->m_left[i] = left[i];
        written->m_right[i] = right[i];
    }
    written->m_left[3] = 9.0f; // beyond the frame count: not saved

    std::unique_ptr<CInstWaveFile> read = MakeWaveFile();
    read->m_left[3] = 7.0f;
    read->m_right[100] = 7.0f;
    EXPECT_EQ(LoadComponentRecord(*read, SaveComponentRecord(*written)), 0u);
    EXPECT_EQ(read->m_frameCount, 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read->m_left[i], left[i]) << i;
        EXPECT_EQ(read->m_right[i], right[i]) << i;
    }
    EXPECT_EQ(read->m_left[3], 0.0f);
    EXPECT_EQ(read->m_right[100], 0.0f);
}

TEST(WaveFileRecord, CountBeyondTheDataIsAnArchiveError)
{
    // {count, frames present}: a count that the rest of the record cannot hold.
    const struct {
        DWORD count;
        DWORD present;
    } cases[] = {{1, 0}, {4, 3}, {0x10000001, 2}, {0xFFFFFFFF, 0}, {0x20000000, 1}};
    for (const auto& c : cases) {
        std::unique_ptr<CInstWaveFile> read = MakeWaveFile();
        EXPECT_THROW(LoadComponentRecord(*read, WaveRecord(c.count, c.present)), CArchiveException) << c.count;
        EXPECT_EQ(read->m_frameCount, 0) << c.count;
    }
}

TEST(WaveFileRecord, MoreFramesThanTheArraysHoldAreReadToTheEnd)
{
    const DWORD count = CInstWaveFile::kMaxFrames + 5;
    std::vector<BYTE> record = WaveRecord(count, count);
    std::unique_ptr<CInstWaveFile> read = MakeWaveFile();
    EXPECT_EQ(LoadComponentRecord(*read, record), 0u);
    EXPECT_EQ(read->m_frameCount, CInstWaveFile::kMaxFrames);
    EXPECT_EQ(read->m_left[CInstWaveFile::kMaxFrames - 1], float(CInstWaveFile::kMaxFrames - 1));
    EXPECT_EQ(read->m_right[CInstWaveFile::kMaxFrames - 1], -float(CInstWaveFile::kMaxFrames - 1));

    // What it saves again is the frames it holds.
    std::vector<BYTE> saved = SaveComponentRecord(*read);
    EXPECT_EQ(saved.size(), 12 + 8 * size_t(CInstWaveFile::kMaxFrames));
    EXPECT_EQ(saved[8] | saved[9] << 8 | saved[10] << 16 | DWORD(saved[11]) << 24, DWORD(CInstWaveFile::kMaxFrames));
}
