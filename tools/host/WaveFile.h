// Writes interleaved samples as a RIFF wave file: 32-bit float, or 16-bit PCM.
#pragma once
#include <string>
#include <vector>

bool WriteWaveFile(const std::string& path, const std::vector<float>& interleaved, int channels, int sampleRate,
                   bool pcm16, std::string& error);
