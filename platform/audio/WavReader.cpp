// RIFF/WAV parsing: finds the "fmt " and "data" chunks and checks that the format is one the
// mixer plays as it stands. Every read is bounds-checked against the file.
#include "audio/WavReader.h"

#include <cstring>
#include <stdexcept>
#include <string>

namespace DirectX::Audio {
namespace {

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t ReadU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

[[noreturn]] void Fail(const char* why) { throw std::runtime_error(std::string("WAV: ") + why); }

// The tail of the standard KSDATAFORMAT_SUBTYPE_* GUIDs: {xxxxxxxx-0000-0010-8000-00aa00389b71}.
constexpr uint8_t kSubtypeTail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

WAVEFORMATEX ReadFormat(const uint8_t* p, uint32_t size) {
    if (size < 16) Fail("format chunk too small");
    WAVEFORMATEX f{};
    f.wFormatTag = ReadU16(p);
    f.nChannels = ReadU16(p + 2);
    f.nSamplesPerSec = ReadU32(p + 4);
    f.nAvgBytesPerSec = ReadU32(p + 8);
    f.nBlockAlign = ReadU16(p + 12);
    f.wBitsPerSample = ReadU16(p + 14);

    if (f.wFormatTag == WAVE_FORMAT_EXTENSIBLE) {
        if (size < 40 || ReadU16(p + 16) < 22) Fail("extensible format chunk too small");
        const uint16_t validBits = ReadU16(p + 18);
        const uint8_t* guid = p + 24;
        if (std::memcmp(guid + 4, kSubtypeTail, sizeof(kSubtypeTail)) != 0) Fail("unsupported format");
        const uint32_t subtype = ReadU32(guid);
        if (subtype != WAVE_FORMAT_PCM && subtype != WAVE_FORMAT_IEEE_FLOAT) Fail("unsupported format");
        if (validBits != 0 && validBits != f.wBitsPerSample) Fail("unsupported sample container");
        f.wFormatTag = static_cast<uint16_t>(subtype);
    }

    const bool pcm = f.wFormatTag == WAVE_FORMAT_PCM && (f.wBitsPerSample == 8 || f.wBitsPerSample == 16);
    const bool flt = f.wFormatTag == WAVE_FORMAT_IEEE_FLOAT && f.wBitsPerSample == 32;
    if (!pcm && !flt) Fail("unsupported format");
    if (f.nChannels != 1 && f.nChannels != 2) Fail("unsupported channel count");
    if (f.nSamplesPerSec < 1000 || f.nSamplesPerSec > 200000) Fail("unsupported sample rate");
    if (f.nBlockAlign != f.nChannels * f.wBitsPerSample / 8) Fail("block alignment does not match the format");
    // The average rate is informative only; keep it consistent for the mixer.
    f.nAvgBytesPerSec = f.nSamplesPerSec * f.nBlockAlign;
    f.cbSize = 0;
    return f;
}

}  // namespace

WaveData ReadWave(const uint8_t* file, size_t size) {
    if (file == nullptr || size < 12) Fail("file too small");
    if (std::memcmp(file, "RIFF", 4) != 0 || std::memcmp(file + 8, "WAVE", 4) != 0) Fail("not a RIFF WAVE file");
    const uint32_t riffSize = ReadU32(file + 4);
    if (riffSize < 4) Fail("bad RIFF size");
    // Bytes after the RIFF chunk are not ours; a RIFF size beyond the file (writers that never
    // patched it) is read up to the end of the file.
    const size_t end = (static_cast<uint64_t>(riffSize) + 8 < size) ? static_cast<size_t>(riffSize) + 8 : size;

    const uint8_t* fmt = nullptr;
    uint32_t fmtSize = 0;
    const uint8_t* data = nullptr;
    uint32_t dataSize = 0;

    size_t pos = 12;
    while (end - pos >= 8) {
        const uint8_t* chunk = file + pos;
        const uint32_t chunkSize = ReadU32(chunk + 4);
        const size_t room = end - pos - 8;
        const bool isFmt = std::memcmp(chunk, "fmt ", 4) == 0;
        const bool isData = std::memcmp(chunk, "data", 4) == 0;
        if (chunkSize > room) {
            if (isFmt || isData) Fail("chunk runs past the end of the file");
            break;
        }
        if (isFmt && fmt == nullptr) {
            fmt = chunk + 8;
            fmtSize = chunkSize;
        } else if (isData && data == nullptr) {
            data = chunk + 8;
            dataSize = chunkSize;
        }
        if (fmt != nullptr && data != nullptr) break;
        // Chunks are padded to an even size.
        const size_t step = 8 + static_cast<size_t>(chunkSize) + (chunkSize & 1u);
        if (step > end - pos) break;
        pos += step;
    }
    if (fmt == nullptr) Fail("no format chunk");
    if (data == nullptr) Fail("no data chunk");

    WaveData wave;
    wave.format = ReadFormat(fmt, fmtSize);
    // A trailing partial frame cannot be played; it is dropped.
    wave.frames = dataSize / wave.format.nBlockAlign;
    if (wave.frames == 0) Fail("no sample data");
    wave.samples.assign(data, data + static_cast<size_t>(wave.frames) * wave.format.nBlockAlign);
    return wave;
}

}  // namespace DirectX::Audio
