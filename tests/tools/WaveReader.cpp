/*
 * Reads a whole WAV file into memory and walks its chunks, decoding the samples into one float
 * vector per channel. The format chunk has to come before the data chunk, which is skipped while
 * the channel count is 0.
 */
#include "tests/tools/WaveReader.h"

#include <cstdint>
#include <cstring>
#include "tests/support/RunProgram.h"

namespace {
uint32_t U32(const std::vector<unsigned char>& b, size_t at)
{
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (static_cast<uint32_t>(b[at + 3]) << 24);
}

uint16_t U16(const std::vector<unsigned char>& b, size_t at)
{
    return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

}

bool ReadWave(const std::string& path, Wave& wave)
{
    std::vector<unsigned char> b = ReadBytes(path);
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(&b[8], "WAVE", 4) != 0)
        return false;
    // The header counts what follows its first 8 bytes: a file of 1044 bytes must say 1036.
    if (U32(b, 4) != b.size() - 8)
        return false;
    for (size_t at = 12; at + 8 <= b.size();) {
        uint32_t size = U32(b, at + 4);
        size_t body = at + 8;
        if (body + size > b.size())
            return false;
        if (std::memcmp(&b[at], "fmt ", 4) == 0) {
            wave.format = U16(b, body);
            wave.channels = U16(b, body + 2);
            wave.rate = static_cast<int>(U32(b, body + 4));
            wave.bits = U16(b, body + 14);
        } else if (std::memcmp(&b[at], "data", 4) == 0 && wave.channels > 0) {
            size_t bytes = wave.bits / 8;
            // 400 bytes of 16-bit stereo make 400 / (2 * 2) = 100 frames; a partial last frame is
            // dropped.
            size_t frames = size / (bytes * wave.channels);
            wave.samples.assign(wave.channels, std::vector<float>(frames));
            for (size_t f = 0; f < frames; ++f) {
                for (int c = 0; c < wave.channels; ++c) {
                    size_t p = body + (f * wave.channels + c) * bytes;
                    if (wave.bits == 32) {
                        uint32_t bits = U32(b, p);
                        std::memcpy(&wave.samples[c][f], &bits, 4);
                    } else {
                        wave.samples[c][f] = static_cast<int16_t>(U16(b, p)) / 32767.0f;
                    }
                }
            }
        }
        // Chunks start at even offsets: a body at 20 with 5 bytes puts the next header at 26.
        at = body + size + (size & 1);
    }
    return !wave.samples.empty();
}

