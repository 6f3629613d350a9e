// The wave reader over the multimedia file functions, on small files made by the tests:
// the chunks it finds (in either order, after odd-sized chunks), the format it keeps, the
// data it delivers, and the malformed files it refuses or reads only as far as they go,
// from a disk file and from a memory file alike.
#include <gtest/gtest.h>

#include <vector>
#include "components/io/MmioWaveFile.h"
#include "tests/support/WaveFixtures.h"

namespace {

const WORD kFloatTag = 3;        // IEEE float samples
const WORD kExtensibleTag = 0xFFFE;

const WaveBytes kFourFrames = Samples({1, 2, 3, 4, 5, 6, 7, 8});

WaveBytes PcmFormat(WORD channels = 2) { return FormatBody(WAVE_FORMAT_PCM, channels, 16); }

// A format chunk whose extra-size field claims more bytes than the chunk holds.
WaveBytes ExtraBeyondTheChunk()
{
    WaveBytes body = FormatBody(kExtensibleTag, 2, 16, {1, 2});
    body[16] = 40;
    return body;
}

struct ReaderCase {
    const char* name;
    WaveBytes file;
    HRESULT open;
    DWORD size;        // the data size the open reports
    HRESULT read;      // reading 1000 bytes
    DWORD delivered;
    WORD tag;
    WORD extra;        // the format record's extra-size field
};

std::vector<ReaderCase> ReaderCases()
{
    const WaveBytes extensible = FormatBody(kExtensibleTag, 2, 16, WaveBytes(22, 0xAB));
    return {
        {"stereo", PcmWave(2, kFourFrames), S_OK, 16, S_OK, 16, WAVE_FORMAT_PCM, 0},
        {"mono", PcmWave(1, Samples({9, -9})), S_OK, 4, S_OK, 4, WAVE_FORMAT_PCM, 0},
        {"fmt after data", RiffFile({{"data", kFourFrames}, {"fmt ", PcmFormat()}}), S_OK, 16, S_OK, 16,
         WAVE_FORMAT_PCM, 0},
        {"odd chunk before fmt", RiffFile({{"junk", {1, 2, 3}}, {"fmt ", PcmFormat()}, {"data", kFourFrames}}), S_OK,
         16, S_OK, 16, WAVE_FORMAT_PCM, 0},
        {"odd fmt size", RiffFile({{"fmt ", [] { WaveBytes f = PcmFormat(); f.push_back(7); return f; }()},
                                   {"data", kFourFrames}}),
         S_OK, 16, S_OK, 16, WAVE_FORMAT_PCM, 0},
        {"odd data size", PcmWave(2, {1, 0, 2, 0, 3}), S_OK, 5, S_OK, 5, WAVE_FORMAT_PCM, 0},
        {"non-PCM 16-byte fmt", RiffFile({{"fmt ", FormatBody(kFloatTag, 2, 32)}, {"data", kFourFrames}}),
         S_OK, 16, S_OK, 16, kFloatTag, 0},
        {"non-PCM with extra bytes", RiffFile({{"fmt ", extensible}, {"data", kFourFrames}}), S_OK, 16, S_OK, 16,
         kExtensibleTag, 22},
        {"zero-length data", PcmWave(2, {}), S_OK, 0, S_OK, 0, WAVE_FORMAT_PCM, 0},
        {"data shorter than claimed", RiffFile({{"fmt ", PcmFormat()}, {"data", Samples({1, 2, 3}), 16}}), S_OK, 16,
         E_FAIL, 6, WAVE_FORMAT_PCM, 0},
        {"no fmt", RiffFile({{"data", kFourFrames}}), E_FAIL, 0, E_FAIL, 0, 0, 0},
        {"no data", RiffFile({{"fmt ", PcmFormat()}}), E_FAIL, 0, E_FAIL, 0, 0, 0},
        {"short fmt", RiffFile({{"fmt ", WaveBytes(14, 1)}, {"data", kFourFrames}}), E_FAIL, 0, E_FAIL, 0, 0, 0},
        {"extra size beyond the chunk", RiffFile({{"fmt ", ExtraBeyondTheChunk()}, {"data", kFourFrames}}), E_FAIL,
         0, E_FAIL, 0, 0, 0},
        {"not WAVE", RiffFile({{"fmt ", PcmFormat()}, {"data", kFourFrames}}, "AVI "), E_FAIL, 0, E_FAIL, 0, 0, 0},
        {"not RIFF", [] { WaveBytes f = PcmWave(2, kFourFrames); f[3] = 'X'; return f; }(), E_FAIL, 0, E_FAIL, 0, 0,
         0},
        {"data outside the RIFF chunk", RiffFile({{"fmt ", PcmFormat()}, {"data", kFourFrames}}, "WAVE", 4 + 8 + 16),
         E_FAIL, 0, E_FAIL, 0, 0, 0},
        {"chunk claiming 4 GB", RiffFile({{"junk", {}, 0xFFFFFFF8}, {"fmt ", PcmFormat()}, {"data", kFourFrames}}),
         E_FAIL, 0, E_FAIL, 0, 0, 0},
        {"cut in the header", [] { WaveBytes f = PcmWave(2, kFourFrames); f.resize(10); return f; }(), E_FAIL, 0,
         E_FAIL, 0, 0, 0},
        {"cut in fmt", [] { WaveBytes f = PcmWave(2, kFourFrames); f.resize(30); return f; }(), E_FAIL, 0, E_FAIL, 0,
         0, 0},
    };
}

// Opens the case's file from disk or from memory and checks what the reader reports.
void CheckCase(const ReaderCase& c, bool fromMemory)
{
    SCOPED_TRACE(std::string(c.name) + (fromMemory ? " (memory)" : " (disk)"));
    TempWaveFile file(c.file);
    CMmioWaveFile reader;
    const HRESULT open =
        fromMemory ? reader.OpenMemory(c.file.data(), DWORD(c.file.size())) : reader.Open(file.Path().c_str(), nullptr, 1);
    ASSERT_EQ(open, c.open);
    std::vector<BYTE> buffer(1000, 0xEE);
    DWORD delivered = 12345;
    if (open != S_OK) {
        EXPECT_EQ(reader.Format(), nullptr);
        EXPECT_EQ(reader.Read(buffer.data(), 1000, &delivered), CO_E_NOTINITIALIZED);
        return;
    }
    EXPECT_EQ(reader.GetSize(), c.size);
    ASSERT_NE(reader.Format(), nullptr);
    EXPECT_EQ(reader.Format()->wFormatTag, c.tag);
    EXPECT_EQ(reader.Format()->cbSize, c.extra);
    EXPECT_EQ(reader.Read(buffer.data(), 1000, &delivered), c.read);
    EXPECT_EQ(delivered, c.delivered);
    EXPECT_EQ(buffer[c.delivered], 0xEE);  // nothing written beyond what arrived
    if (c.delivered > 0)
        EXPECT_EQ(buffer[0], c.tag == WAVE_FORMAT_PCM && c.size == 4 ? 9 : 1);
}

} // namespace

TEST(MmioWaveFile, ReadsAndRefusesFilesFromDiskAndMemory)
{
    for (const ReaderCase& c : ReaderCases()) {
        CheckCase(c, false);
        CheckCase(c, true);
    }
}

TEST(MmioWaveFile, DataComesInPiecesAndAgainAfterAReset)
{
    const WaveBytes bytes = RiffFile({{"data", kFourFrames}, {"fmt ", PcmFormat()}});
    TempWaveFile file(bytes);
    CMmioWaveFile reader;
    ASSERT_EQ(reader.Open(file.Path().c_str(), nullptr, 1), S_OK);
    BYTE first[6] = {};
    BYTE rest[100] = {};
    DWORD n = 0;
    EXPECT_EQ(reader.Read(first, 6, &n), S_OK);
    EXPECT_EQ(n, 6u);
    EXPECT_EQ(first[0], 1);
    EXPECT_EQ(first[4], 3);
    EXPECT_EQ(reader.Read(rest, 100, &n), S_OK);  // clamped to the chunk's rest
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(rest[0], 4);
    EXPECT_EQ(reader.Read(rest, 100, &n), S_OK);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(reader.ResetFile(), S_OK);
    EXPECT_EQ(reader.Read(rest, 100, &n), S_OK);
    EXPECT_EQ(n, 16u);
    EXPECT_EQ(rest[14], 8);
}

TEST(MmioWaveFile, ResultCodesOfMisuse)
{
    CMmioWaveFile reader;
    BYTE buffer[4];
    DWORD n = 7;
    EXPECT_EQ(reader.Open(nullptr, nullptr, 1), E_INVALIDARG);
    EXPECT_EQ(reader.Open("", nullptr, 1), E_INVALIDARG);
    EXPECT_EQ(reader.ResetFile(), CO_E_NOTINITIALIZED);
    EXPECT_EQ(reader.Read(buffer, 4, &n), CO_E_NOTINITIALIZED);
    // Neither a file nor a "WAVE" or "WAV" resource of that name.
    EXPECT_EQ(reader.Open("no such wave here.wav", nullptr, 1), E_FAIL);
    EXPECT_EQ(reader.OpenMemory(nullptr, 0), E_FAIL);

    const WaveBytes bytes = PcmWave(2, kFourFrames);
    ASSERT_EQ(reader.OpenMemory(bytes.data(), DWORD(bytes.size())), S_OK);
    EXPECT_EQ(reader.Read(nullptr, 4, &n), E_INVALIDARG);
    EXPECT_EQ(reader.Read(buffer, 4, nullptr), E_INVALIDARG);
    reader.Close();
    EXPECT_EQ(reader.ResetFile(), CO_E_NOTINITIALIZED);
}
