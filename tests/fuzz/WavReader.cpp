// Fuzzes the audio kit's WAV reader: any input is either read into whole frames of a format
// the mixer takes, or refused with std::runtime_error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "audio/WavReader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    try {
        const DirectX::Audio::WaveData wave = DirectX::Audio::ReadWave(data, size);
        const WAVEFORMATEX& f = wave.format;
        const bool known = (f.wFormatTag == WAVE_FORMAT_PCM && (f.wBitsPerSample == 8 || f.wBitsPerSample == 16)) ||
                           (f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT && f.wBitsPerSample == 32);
        if (!known || (f.nChannels != 1 && f.nChannels != 2) || f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8 ||
            wave.frames == 0 || wave.samples.size() != size_t(wave.frames) * f.nBlockAlign || wave.samples.size() > size) {
            std::abort();
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
