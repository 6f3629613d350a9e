// Small RIFF WAVE files made by the tests byte by byte: chunks with their true or a claimed
// size and the pad byte of an odd size, the format chunk of any tag, and 16-bit samples;
// and temporary files that hold them.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>
#include <windows.h>

using WaveBytes = std::vector<BYTE>;

struct WaveChunk {
    std::string id;          // four characters
    WaveBytes body;
    DWORD claimedSize = kTrueSize;  // the size field, when it is not the body's size
    static constexpr DWORD kTrueSize = 0xFFFFFFFF;
};

// The "fmt " chunk body: the 16 format fields, then for extra.size() > 0 or withExtraSize
// the u16 extra size and the extra bytes.
WaveBytes FormatBody(WORD tag, WORD channels, WORD bitsPerSample, const WaveBytes& extra = {},
                     bool withExtraSize = false);
// Signed 16-bit little-endian samples.
WaveBytes Samples(std::initializer_list<short> values);
WaveBytes Samples(const std::vector<short>& values);
// "RIFF", its size (the contents' unless claimed), the form type, the chunks with a pad
// byte after each odd-sized body.
WaveBytes RiffFile(const std::vector<WaveChunk>& chunks, const char* form = "WAVE",
                   DWORD claimedSize = WaveChunk::kTrueSize);
// The usual file: "fmt " for 16-bit PCM with the channel count, then "data".
WaveBytes PcmWave(WORD channels, const WaveBytes& data);

// A file in the temporary folder that holds the bytes while the object lives.
class TempWaveFile {
public:
    explicit TempWaveFile(const WaveBytes& bytes);
    ~TempWaveFile();
    TempWaveFile(const TempWaveFile&) = delete;
    TempWaveFile& operator=(const TempWaveFile&) = delete;
    const std::string& Path() const { return m_path; }
    // Replaces the file's content.
    void Write(const WaveBytes& bytes);

private:
    std::string m_path;
};
