// Our RIFF/WAV reader for the audio kit: PCM 8 and 16 bit and 32-bit IEEE float, mono or
// stereo. Malformed or unsupported files throw std::runtime_error, as the kit's loader does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "audio/AudioKit.h"

namespace DirectX::Audio {

struct WaveData {
    // Always WAVE_FORMAT_PCM or WAVE_FORMAT_IEEE_FLOAT with cbSize 0 (an extensible chunk is
    // reduced to the plain form it describes).
    WAVEFORMATEX format{};
    std::vector<uint8_t> samples;  // whole frames only
    uint32_t frames = 0;
};

WaveData ReadWave(const uint8_t* file, size_t size);

}  // namespace DirectX::Audio
