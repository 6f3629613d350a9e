/*
 * Builds RIFF WAVE bytes in memory, low byte first, and can keep them in a temporary file for an
 * object's lifetime. PcmWave hands a format body and the sample data to RiffFile, which frames
 * each chunk and then puts the outer header before the result. Claimed sizes are written as given,
 * so headers can disagree with the contents.
 */
#include "tests/support/WaveFixtures.h"

#include <cstdio>

namespace {

void PutWord(WaveBytes& bytes, WORD value)
{
    bytes.push_back(BYTE(value));
    bytes.push_back(BYTE(value >> 8));
}

void PutDword(WaveBytes& bytes, DWORD value)
{
    PutWord(bytes, WORD(value));
    PutWord(bytes, WORD(value >> 16));
}

// A shorter id is padded with spaces and a longer one is cut after four bytes, so "fmt" gives "fmt
// ".
void PutId(WaveBytes& bytes, const std::string& id)
{
    for (size_t i = 0; i < 4; ++i)
        bytes.push_back(i < id.size() ? BYTE(id[i]) : BYTE(' '));
}

}

WaveBytes FormatBody(WORD tag, WORD channels, WORD bitsPerSample, const WaveBytes& extra, bool withExtraSize)
{
    const DWORD rate = 44100;
    // Two channels of 16 bits give 2 * 16 / 8 = 4 bytes a frame, and 44100 * 4 = 176400 bytes a
    // second below.
    const WORD blockAlign = WORD(channels * bitsPerSample / 8);
    WaveBytes body;
    PutWord(body, tag);
    PutWord(body, channels);
    PutDword(body, rate);
    PutDword(body, rate * blockAlign);
    PutWord(body, blockAlign);
    PutWord(body, bitsPerSample);
    // The flag matters only when extra is empty: the body then has 18 bytes, ending in a zero
    // size, instead of 16.
    if (withExtraSize || !extra.empty()) {
        PutWord(body, WORD(extra.size()));
        body.insert(body.end(), extra.begin(), extra.end());
    }
    return body;
}

WaveBytes Samples(const std::vector<short>& values)
{
    WaveBytes bytes;
    for (short value : values)
        PutWord(bytes, WORD(value));
    return bytes;
}

WaveBytes Samples(std::initializer_list<short> values) { return Samples(std::vector<short>(values)); }

WaveBytes RiffFile(const std::vector<WaveChunk>& chunks, const char* form, DWORD claimedSize)
{
    WaveBytes contents;
    PutId(contents, form);
    for (const WaveChunk& chunk : chunks) {
        PutId(contents, chunk.id);
        PutDword(contents, chunk.claimedSize != WaveChunk::kTrueSize ? chunk.claimedSize : DWORD(chunk.body.size()));
        contents.insert(contents.end(), chunk.body.begin(), chunk.body.end());
        // The pad byte counts in the outer size but not in the chunk's own: a 3-byte body is
        // written with size 3 and takes 4 bytes.
        if (chunk.body.size() % 2)
            contents.push_back(0);
    }
    WaveBytes file;
    PutId(file, "RIFF");
    PutDword(file, claimedSize != WaveChunk::kTrueSize ? claimedSize : DWORD(contents.size()));
    file.insert(file.end(), contents.begin(), contents.end());
    return file;
}

WaveBytes PcmWave(WORD channels, const WaveBytes& data)
{
    return RiffFile({{"fmt ", FormatBody(WAVE_FORMAT_PCM, channels, 16)}, {"data", data}});
}

TempWaveFile::TempWaveFile(const WaveBytes& bytes)
{
    char folder[MAX_PATH];
    char name[MAX_PATH];
    GetTempPathA(MAX_PATH, folder);
    // Passing 0 makes the call choose an unused name and create the file, which Write then fills.
    GetTempFileNameA(folder, "wav", 0, name);
    m_path = name;
    Write(bytes);
}

TempWaveFile::~TempWaveFile() { DeleteFileA(m_path.c_str()); }

void TempWaveFile::Write(const WaveBytes& bytes)
{
    if (FILE* f = std::fopen(m_path.c_str(), "wb")) {
        if (!bytes.empty())
            std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
}
