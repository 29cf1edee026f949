// The kit's sound effect: wave data read from a WAV file, shared with every instance made
// from it.
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <vector>

#include "audio/AudioInternal.h"

namespace DirectX {
namespace Audio {

// Null gives an empty string. The result is well-formed UTF-8 whatever the input, because units
// that cannot be encoded are replaced.
std::string WideToUtf8(const wchar_t* text) {
    std::string out;
    if (text == nullptr) return out;
    for (const wchar_t* p = text; *p != 0; ++p) {
        uint32_t c = static_cast<uint32_t>(*p);
        // Reading p[1] stays inside the string: at the last character it is the terminator, which
        // is no low surrogate.
        if (c >= 0xD800 && c <= 0xDBFF && p[1] >= 0xDC00 && p[1] <= 0xDFFF) {
            // Ten bits from each half: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
            // The extra step of p then skips the second half.
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<uint32_t>(p[1]) - 0xDC00);
            ++p;
        }
        // A surrogate without its partner, or a value past the Unicode range, becomes the
        // replacement character U+FFFD.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = 0xFFFD;
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            // Two bytes, with the top five bits first: U+00E9 gives C3 A9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Four bytes: U+1F600 gives F0 9F 98 80.
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace Audio

namespace {

std::vector<uint8_t> ReadWholeFile(const wchar_t* waveFileName) {
    if (waveFileName == nullptr || *waveFileName == 0) throw std::runtime_error("SoundEffect: no file name");
    const std::filesystem::path path(Audio::WideToUtf8(waveFileName));
    std::error_code ec;
    // The error code form keeps file system errors from throwing their own type, so callers see
    // one kind of exception. Directories are refused here as well.
    if (!std::filesystem::is_regular_file(path, ec)) throw std::runtime_error("SoundEffect: file not found");
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) throw std::runtime_error("SoundEffect: file cannot be opened");
    // One read of the whole size: music runs to megabytes, read before the first title frame.
    const std::streamoff size = in.tellg();
    // tellg gives -1 on failure; this must be caught before the cast to size_t would turn it into
    // a huge allocation.
    if (size < 0) throw std::runtime_error("SoundEffect: file cannot be read");
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    // The stream was opened at its end to learn the size, so it has to go back before reading. A
    // short read counts as a failure too.
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) throw std::runtime_error("SoundEffect: file cannot be read");
    return bytes;
}

}  // namespace

SoundEffect::SoundEffect(AudioEngine* engine, const wchar_t* waveFileName) {
    // Checked first, so a null engine is reported before the file is touched.
    if (engine == nullptr) throw std::invalid_argument("SoundEffect: no engine");
    const std::vector<uint8_t> bytes = ReadWholeFile(waveFileName);
    m_wave = std::make_shared<const Audio::WaveData>(Audio::ReadWave(bytes.data(), bytes.size()));
    m_engine = engine->GetCore();
}

SoundEffect::SoundEffect(AudioEngine* engine, const uint8_t* wavFile, size_t size) {
    if (engine == nullptr) throw std::invalid_argument("SoundEffect: no engine");
    m_wave = std::make_shared<const Audio::WaveData>(Audio::ReadWave(wavFile, size));
    m_engine = engine->GetCore();
}

SoundEffect::~SoundEffect() = default;

// No voice is made here; that waits for the first Play or Apply3D. A plain new is used because the
// constructor is private and open to this class only as a friend, which make_unique is not.
std::unique_ptr<SoundEffectInstance> SoundEffect::CreateInstance(SOUND_EFFECT_INSTANCE_FLAGS flags) {
    auto core = std::make_shared<Audio::InstanceCore>();
    core->engine = m_engine;
    core->wave = m_wave;
    core->flags = flags;
    return std::unique_ptr<SoundEffectInstance>(new SoundEffectInstance(std::move(core)));
}

bool SoundEffect::IsInUse() const {
    const std::shared_ptr<Audio::EngineCore> engine = m_engine.lock();
    if (!engine) return false;
    // The set holds only instances that have a voice. Each effect makes its own WaveData, so
    // comparing the pointers picks out the instances of this effect.
    for (Audio::InstanceCore* instance : engine->instances) {
        if (instance->wave == m_wave && instance->state == PLAYING) return true;
    }
    return false;
}

size_t SoundEffect::GetSampleSizeInBytes() const { return m_wave->samples.size(); }
size_t SoundEffect::GetSampleDuration() const { return m_wave->frames; }
size_t SoundEffect::GetSampleDurationMS() const {
    // Multiplied in 64 bits to leave room for long sounds, then rounded down: 22050 frames at
    // 44100 Hz give 500.
    return static_cast<size_t>(uint64_t(m_wave->frames) * 1000 / m_wave->format.nSamplesPerSec);
}
// Points into the shared wave data, so it holds while this effect or one of its instances lives.
const WAVEFORMATEX* SoundEffect::GetFormat() const { return &m_wave->format; }

}  // namespace DirectX
