// Test helpers for sound files and captured output.
#include "WavFile.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <numbers>
#include <stdexcept>

namespace qmtest {
namespace {

// Low byte first whatever the host's byte order, as RIFF stores its numbers: 0x1234 goes out as 34
// 12.
void PutU16(std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(uint8_t(v & 0xFF));
    out.push_back(uint8_t(v >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t((v >> (8 * i)) & 0xFF));
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(tag[i]));
}

}  // namespace

// Samples are encoded before the header because two header fields depend on their byte count.
// Format tag 3 writes 4 bytes per sample whatever bitsPerSample says, so the spec must say 32 for
// the header to agree.
std::vector<uint8_t> MakeWav(const WavSpec& spec, const std::vector<float>& samples) {
    std::vector<uint8_t> data;
    for (float s : samples) {
        // Clamping keeps the scaled integers in range: 1.5 would become 49151, too big for
        // int16_t.
        const float c = s < -1.0f ? -1.0f : (s > 1.0f ? 1.0f : s);
        if (spec.formatTag == 3) {
            uint32_t bits;
            std::memcpy(&bits, &c, 4);
            PutU32(data, bits);
        } else if (spec.bitsPerSample == 8) {
            // 8-bit WAV samples are unsigned with silence at 128, so -1, 0 and 1 become 1, 128 and
            // 255.
            data.push_back(uint8_t(std::lround(c * 127.0f) + 128));
        } else {
            PutU16(data, uint16_t(int16_t(std::lround(c * 32767.0f))));
        }
    }
    const uint16_t blockAlign = uint16_t(spec.channels * spec.bitsPerSample / 8);
    std::vector<uint8_t> out;
    PutTag(out, "RIFF");
    // Counts what follows this field: the WAVE tag, the fmt chunk's header and body, the data
    // chunk's header and the samples. 100 sample bytes give 136 here and a 144-byte file.
    PutU32(out, uint32_t(4 + 8 + 16 + 8 + data.size()));
    PutTag(out, "WAVE");
    PutTag(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, spec.formatTag);
    PutU16(out, spec.channels);
    PutU32(out, spec.sampleRate);
    PutU32(out, spec.sampleRate * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, spec.bitsPerSample);
    PutTag(out, "data");
    PutU32(out, uint32_t(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<float> Tone(int frames, int channels, float frequency, uint32_t sampleRate, float amplitude) {
    std::vector<float> out;
    out.reserve(size_t(frames) * channels);
    for (int i = 0; i < frames; ++i) {
        const float v = amplitude * float(std::sin(2.0 * std::numbers::pi * frequency * i / sampleRate));
        for (int c = 0; c < channels; ++c) out.push_back(v);
    }
    return out;
}

void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A failed open also leaves the stream in a failed state, so one test covers both.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A file that cannot be opened gives an empty vector, not an exception.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TempDir::TempDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test processes apart, the counter the objects within one.
    m_path = std::filesystem::temp_directory_path() /
             ("qm-" + tag + "-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // An earlier process with the same id may have left a folder behind.
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload reports failure without throwing, which in a destructor would end
    // the process.
    std::filesystem::remove_all(m_path, ec);
}

WorkDir::WorkDir(const std::string& tag) : TempDir(tag) { std::filesystem::current_path(Path()); }

// Runs before the base destructor, so the folder is no longer current when it is deleted.
WorkDir::~WorkDir() { std::filesystem::current_path(std::filesystem::temp_directory_path()); }

void WorkDir::WriteTones(std::initializer_list<const char*> names, float seconds, float frequency) const {
    const WavSpec spec;
    const auto tone = Tone(static_cast<int>(spec.sampleRate * seconds), 1, frequency, spec.sampleRate, 0.5f);
    for (const char* name : names) {
        const std::filesystem::path path = Path() / "Data/Sound" / name;
        std::filesystem::create_directories(path.parent_path());
        WriteBytes(path, MakeWav(spec, tone));
    }
}

StereoLevel MeasureStereoF32(const std::vector<uint8_t>& raw) {
    StereoLevel level;
    // A frame is two 4-byte floats; a partial one at the end is dropped, so 20 bytes give 2
    // frames.
    level.frames = raw.size() / 8;
    double l = 0, r = 0;
    float previous = 0;
    for (size_t i = 0; i < level.frames; ++i) {
        float s[2];
        std::memcpy(s, raw.data() + i * 8, 8);
        l += double(s[0]) * s[0];
        r += double(s[1]) * s[1];
        level.peakLeft = std::max(level.peakLeft, std::fabs(s[0]));
        level.peakRight = std::max(level.peakRight, std::fabs(s[1]));
        if (s[0] != 0.0f) {
            // Zeros are skipped and previous keeps the last nonzero sample: 0.5, 0, -0.5 counts
            // once, 0.5, 0, 0.5 not at all.
            if ((s[0] > 0) != (previous > 0) && previous != 0.0f) ++level.leftZeroCrossings;
            previous = s[0];
        }
    }
    // Without frames the levels stay 0 instead of becoming NaN from 0/0.
    if (level.frames > 0) {
        level.left = std::sqrt(l / double(level.frames));
        level.right = std::sqrt(r / double(level.frames));
    }
    return level;
}

AudioDriverOverride::Saved::Saved(const char* n) : name(n) {
    const char* v = std::getenv(name);
    // Tells an unset variable from one set to an empty string, so Restore can unset it again.
    had = v != nullptr;
    if (v) value = v;
}

void AudioDriverOverride::Saved::Restore() const {
    if (had) {
        setenv(name, value.c_str(), 1);
    } else {
        unsetenv(name);
    }
}

// The values were saved when the members were built, before any Use or UseDisk, so repeated calls
// still restore the originals.
AudioDriverOverride::~AudioDriverOverride() {
    m_driver.Restore();
    m_diskFile.Restore();
}

void AudioDriverOverride::Use(const char* driver) { setenv("SDL_AUDIODRIVER", driver, 1); }

void AudioDriverOverride::UseDisk(const std::filesystem::path& file) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
}

}  // namespace qmtest
