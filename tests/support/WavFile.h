// Test helpers for sound: WAV files written from sample values, a scratch folder (and one to run
// in, holding tones), SDL's audio driver for a test, and the raw float stereo that its disk
// driver writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace qmtest {

struct WavSpec {
    uint16_t formatTag = 1;  // 1 PCM, 3 IEEE float
    uint16_t channels = 1;
    uint32_t sampleRate = 22050;
    uint16_t bitsPerSample = 16;
};

// Interleaved samples in -1..1, written in the spec's format as a canonical RIFF WAVE file.
std::vector<uint8_t> MakeWav(const WavSpec& spec, const std::vector<float>& samples);
// A sine of the given frequency and amplitude, the same on every channel.
std::vector<float> Tone(int frames, int channels, float frequency, uint32_t sampleRate, float amplitude);
void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path);

// A fresh folder under the system temp folder, removed when the object goes.
class TempDir {
public:
    explicit TempDir(const std::string& tag);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& name) const { return m_path / name; }

private:
    std::filesystem::path m_path;
};

// A TempDir made the current folder while it lives, for code that opens "Data/..." where it
// runs; the system temp folder is current again when it goes.
class WorkDir : public TempDir {
public:
    explicit WorkDir(const std::string& tag);
    ~WorkDir();
    // The same tone (22050 Hz mono at half level, seconds long) written as each of the files
    // named, given below Data/Sound; folders are made as needed.
    void WriteTones(std::initializer_list<const char*> names, float seconds, float frequency) const;
};

// Root mean square, peak and sign changes of each channel of interleaved float stereo.
struct StereoLevel {
    double left = 0;
    double right = 0;
    float peakLeft = 0;
    float peakRight = 0;
    size_t frames = 0;
    size_t leftZeroCrossings = 0;
};
StereoLevel MeasureStereoF32(const std::vector<uint8_t>& raw);

// SDL's audio driver for the devices opened while the object lives; the driver and disk file
// the process had are put back when it goes.
class AudioDriverOverride {
public:
    AudioDriverOverride() = default;
    ~AudioDriverOverride();
    AudioDriverOverride(const AudioDriverOverride&) = delete;
    AudioDriverOverride& operator=(const AudioDriverOverride&) = delete;
    void Use(const char* driver);
    // The disk driver, writing raw float stereo to file.
    void UseDisk(const std::filesystem::path& file);

private:
    // One variable of the environment as it was.
    struct Saved {
        explicit Saved(const char* name);
        void Restore() const;
        const char* name;
        bool had = false;
        std::string value;
    };
    Saved m_driver{"SDL_AUDIODRIVER"};
    Saved m_diskFile{"SDL_DISKAUDIOFILE"};
};

}  // namespace qmtest
