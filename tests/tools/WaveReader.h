// Reads the WAV files the host writes (32-bit float or 16-bit PCM), for the tools' tests.
#pragma once
#include <string>
#include <vector>

struct Wave {
    int format = 0, channels = 0, rate = 0, bits = 0;
    std::vector<std::vector<float>> samples; // per channel
};

// False when the file is not a RIFF WAVE file whose chunks fit it.
bool ReadWave(const std::string& path, Wave& wave);
