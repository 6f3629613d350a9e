/*
 * Builds the whole wave file in memory as little-endian bytes, then writes it out in one go. The
 * Put helpers append to one vector, so the order of their calls is the file's layout, and the RIFF
 * size is patched in once the length is known. channels must not be 0, since the frame count
 * divides by it.
 */
#include "tools/host/WaveFile.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

void PutU16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// Low byte first: 44100 (0xAC44) becomes 44 AC 00 00.
void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void PutTag(std::vector<uint8_t>& out, const char* tag)
{
    out.insert(out.end(), tag, tag + 4);
}

int16_t ToPcm16(float v)
{
    // NaN is the one value unequal to itself. It would pass both limits below, and converting it
    // to an integer is undefined.
    if (!(v == v))
        return 0;
    // 0.5 gives 16383.5, rounded to 16384; 1.5 is held at 32767.
    double x = std::round(static_cast<double>(v) * 32767.0);
    if (x > 32767.0)
        x = 32767.0;
    if (x < -32768.0)
        x = -32768.0;
    return static_cast<int16_t>(x);
}

} // namespace

bool WriteWaveFile(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate,
                   bool pcm16, std::string& error)
{
    const uint16_t formatTag = pcm16 ? 1 : 3; // PCM, IEEE float
    const uint16_t bytesPerSample = pcm16 ? 2 : 4;
    const uint32_t frames = static_cast<uint32_t>(interleaved.size() / channels);
    const uint64_t dataBytes = static_cast<uint64_t>(interleaved.size()) * bytesPerSample;
    // Sizes in the file are 32-bit. The 255 bytes left above this limit hold the header: 44 bytes
    // for PCM, 58 for float.
    if (dataBytes > 0xFFFFFF00ull) {
        error = "the rendering is too long for a wave file";
        return false;
    }
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(dataBytes) + 64);
    PutTag(out, "RIFF");
    PutU32(out, 0); // filled in below
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, pcm16 ? 16 : 18);
    PutU16(out, formatTag);
    PutU16(out, static_cast<uint16_t>(channels));
    PutU32(out, static_cast<uint32_t>(sampleRate));
    PutU32(out, static_cast<uint32_t>(sampleRate) * channels * bytesPerSample);
    PutU16(out, static_cast<uint16_t>(channels * bytesPerSample));
    PutU16(out, static_cast<uint16_t>(bytesPerSample * 8));
    if (!pcm16) {
        PutU16(out, 0); // no extension
        // Non-PCM formats carry the frame count.
        PutTag(out, "fact");
        PutU32(out, 4);
        PutU32(out, frames);
    }
    PutTag(out, "data");
    PutU32(out, static_cast<uint32_t>(dataBytes));
    for (float v : interleaved) {
        if (pcm16) {
            PutU16(out, static_cast<uint16_t>(ToPcm16(v)));
        } else {
            uint32_t bits;
            static_assert(sizeof(bits) == sizeof(v), "float size");
            std::memcpy(&bits, &v, 4);
            PutU32(out, bits);
        }
    }
    // Counts what follows the first 8 bytes: 512 PCM samples make 1024 + 44 - 8 = 1060.
    uint32_t riffSize = static_cast<uint32_t>(out.size() - 8);
    for (int i = 0; i < 4; ++i)
        out[4 + i] = static_cast<uint8_t>(riffSize >> (8 * i));

    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        error = "cannot create " + path;
        return false;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Buffered bytes may fail to be written only at the close, so its result counts too; the file
    // is closed even after a short write.
    ok = std::fclose(f) == 0 && ok;
    if (!ok) {
        std::remove(path.c_str());
        error = "cannot write " + path;
    }
    return ok;
}
