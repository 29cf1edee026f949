// The audio kit's WAV reader: the formats it takes, and the malformed files it refuses with
// std::runtime_error (never reading past the buffer; the sanitizer build checks that).
#include <gtest/gtest.h>

#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include "WavFile.h"
#include "audio/WavReader.h"

using DirectX::Audio::ReadWave;
using DirectX::Audio::WaveData;

namespace {

using Bytes = std::vector<uint8_t>;

// Appends the low byte first, since RIFF numbers are little-endian on any host: 0x1234 goes out as
// 34 12. U32 below keeps the same order over four bytes.
void U16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void U32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
// Copies exactly four characters and no terminator, so t must hold at least four; short names
// carry their space, as in "fmt ".
void Tag(Bytes& b, const char* t) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(t[i]));
}

// The size field holds the body's length without the pad byte: a 5-byte body is written as size 5,
// five bytes and one zero. Passing pad as false leaves that zero out.
Bytes Chunk(const char* tag, const Bytes& body, bool pad = true) {
    Bytes b;
    Tag(b, tag);
    U32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (pad && (body.size() & 1)) b.push_back(0);
    return b;
}

// Builds the 16-byte body of a plain fmt chunk. The block align is derived, for example 2 channels
// of 16 bits give 4, unless blockAlign is zero or more. That lets a case write a wrong value, 0
// included, or one the formula can't give: 4-bit mono would come out as 0.
Bytes Fmt(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, int blockAlign = -1) {
    const uint16_t align = blockAlign >= 0 ? uint16_t(blockAlign) : uint16_t(channels * bits / 8);
    Bytes b;
    U16(b, tag);
    U16(b, channels);
    U32(b, rate);
    U32(b, rate * align);
    U16(b, align);
    U16(b, bits);
    return b;
}

// Extends the 16 bytes of Fmt to the 40 of WAVEFORMATEXTENSIBLE. The 22 counts what follows it: 2
// bytes of valid bits, 4 of speaker mask and 16 of subformat GUID. The subtype fills the GUID's
// first four bytes and tail the other twelve.
Bytes Extensible(uint32_t subtype, uint16_t channels, uint16_t bits, uint16_t validBits) {
    Bytes b = Fmt(0xFFFE, channels, 44100, bits);
    U16(b, 22);
    U16(b, validBits);
    U32(b, channels == 1 ? 0x4 : 0x3);
    U32(b, subtype);
    const uint8_t tail[12] = {0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), tail, tail + 12);
    return b;
}

// The computed RIFF size covers the WAVE tag and the chunks but not the 8 bytes before them. A
// riffSize of zero or more replaces it without changing the bytes that follow.
Bytes Riff(const std::vector<Bytes>& chunks, int riffSize = -1) {
    Bytes body;
    Tag(body, "WAVE");
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    Tag(b, "RIFF");
    U32(b, riffSize >= 0 ? uint32_t(riffSize) : uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Neighbouring bytes differ (1, 8, 15, ...), so samples copied from a wrong offset don't compare
// equal.
Bytes Samples(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(i * 7 + 1);
    return b;
}

WaveData Read(const Bytes& b) { return ReadWave(b.data(), b.size()); }

}  // namespace

// One accepted format. The tag is the WAVE format code, 1 for integer PCM and 3 for float, and
// name becomes the test's suffix.
struct GoodCase {
    const char* name;
    uint16_t tag;
    uint16_t channels;
    uint16_t bits;
};

class WavReaderFormats : public ::testing::TestWithParam<GoodCase> {};

// Writes 100 frames with the test library's own writer and reads them back; 16-bit stereo, for
// one, must give 400 bytes of samples.
TEST_P(WavReaderFormats, ReadsFormatAndSamplesAsWritten) {
    const GoodCase& c = GetParam();
    qmtest::WavSpec spec{c.tag, c.channels, 22050, c.bits};
    const std::vector<float> tone = qmtest::Tone(100, c.channels, 440.0f, 22050, 0.5f);
    const Bytes file = qmtest::MakeWav(spec, tone);
    const WaveData w = Read(file);
    EXPECT_EQ(w.format.wFormatTag, c.tag);
    EXPECT_EQ(w.format.nChannels, c.channels);
    EXPECT_EQ(w.format.wBitsPerSample, c.bits);
    EXPECT_EQ(w.format.nSamplesPerSec, 22050u);
    EXPECT_EQ(w.format.nBlockAlign, c.channels * c.bits / 8);
    EXPECT_EQ(w.frames, 100u);
    ASSERT_EQ(w.samples.size(), size_t(100) * c.channels * c.bits / 8);
    // The canonical file has a 44-byte header: the samples are its tail, byte for byte.
    EXPECT_EQ(0, std::memcmp(w.samples.data(), file.data() + 44, w.samples.size()));
}

// The generator names each case after its struct, so a failure ends in /Pcm8Mono rather than an
// index. GoogleTest needs these names unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(All, WavReaderFormats,
                         ::testing::Values(GoodCase{"Pcm8Mono", 1, 1, 8}, GoodCase{"Pcm8Stereo", 1, 2, 8},
                                           GoodCase{"Pcm16Mono", 1, 1, 16}, GoodCase{"Pcm16Stereo", 1, 2, 16},
                                           GoodCase{"FloatMono", 3, 1, 32}, GoodCase{"FloatStereo", 3, 2, 32}),
                         [](const auto& info) { return std::string(info.param.name); });

// The reader must report the subtype's tag with cbSize 0, so callers never meet the extensible tag
// here. 40 bytes at 4 a frame are 10 frames, and 16 bytes of mono float are 4.
TEST(WavReader, ExtensibleChunkBecomesThePlainFormatItNames) {
    const WaveData pcm = Read(Riff({Chunk("fmt ", Extensible(1, 2, 16, 16)), Chunk("data", Samples(40))}));
    EXPECT_EQ(pcm.format.wFormatTag, 1);
    EXPECT_EQ(pcm.format.cbSize, 0);
    EXPECT_EQ(pcm.frames, 10u);
    const WaveData flt = Read(Riff({Chunk("fmt ", Extensible(3, 1, 32, 32)), Chunk("data", Samples(16))}));
    EXPECT_EQ(flt.format.wFormatTag, 3);
    EXPECT_EQ(flt.frames, 4u);
}

// Both skipped chunks have odd sizes, 5 and 3. A reader that stepped by the bare size would look
// for the next tag one byte early and miss it.
TEST(WavReader, SkipsOtherChunksWithTheirPadding) {
    // An odd-sized LIST chunk is padded to an even size before the next chunk.
    const Bytes file = Riff({Chunk("LIST", Samples(5)), Chunk("fmt ", Fmt(1, 1, 8000, 16)), Chunk("junk", Samples(3)),
                             Chunk("data", Samples(8))});
    const WaveData w = Read(file);
    EXPECT_EQ(w.format.nSamplesPerSec, 8000u);
    EXPECT_EQ(w.frames, 4u);
    EXPECT_EQ(w.samples, Samples(8));
}

// The frame size isn't known yet when the data chunk is met, so the frame count has to wait for
// the format: 6 bytes at 2 a frame are 3.
TEST(WavReader, DataBeforeFormatIsFound) {
    const WaveData w = Read(Riff({Chunk("data", Samples(6)), Chunk("fmt ", Fmt(1, 2, 11025, 8))}));
    EXPECT_EQ(w.format.nChannels, 2);
    EXPECT_EQ(w.frames, 3u);
}

// Frames here are 4 bytes, so 10 bytes hold two whole ones. The last 2 bytes are left out of
// samples as well as out of the count.
TEST(WavReader, DropsATrailingPartialFrame) {
    const WaveData w = Read(Riff({Chunk("fmt ", Fmt(1, 2, 22050, 16)), Chunk("data", Samples(10))}));
    EXPECT_EQ(w.frames, 2u);
    EXPECT_EQ(w.samples.size(), 8u);
}

TEST(WavReader, RiffSizeBeyondTheFileIsReadToTheEnd) {
    // Streaming writers leave the RIFF size unpatched.
    const WaveData w = Read(Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16)), Chunk("data", Samples(20))}, 0x7FFFFFF0));
    EXPECT_EQ(w.frames, 10u);
}

// Holds its file by value, so the bytes live as long as the stored parameter that the test refers
// to.
struct BadCase {
    const char* name;
    Bytes file;
};

class WavReaderRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(WavReaderRefuses, Throws) {
    const Bytes& file = GetParam().file;
    EXPECT_THROW(ReadWave(file.data(), file.size()), std::runtime_error);
}

namespace {

// A format the reader accepts, so a case built on it is refused for the one defect that the case
// adds.
const Bytes kGoodFmt = Fmt(1, 1, 22050, 16);

// Cuts 30 of the 100 sample bytes while the data chunk still claims them all. The RIFF size is too
// large now as well, but that alone is accepted, as RiffSizeBeyondTheFileIsReadToTheEnd shows.
Bytes Truncated() {
    Bytes b = Riff({Chunk("fmt ", kGoodFmt), Chunk("data", Samples(100))});
    b.resize(b.size() - 30);
    return b;
}

// The file ends with a 4-byte size and 8 samples, so the size starts 12 bytes from the end. It now
// claims 65535 bytes.
Bytes DataSizeTooBig() {
    Bytes b = Riff({Chunk("fmt ", kGoodFmt), Chunk("data", Samples(8))});
    b[b.size() - 12] = 0xFF;  // low byte of the data chunk's size
    b[b.size() - 11] = 0xFF;
    return b;
}

// The fmt size sits at byte 16, after the 12-byte RIFF header and the chunk's own tag.
Bytes FmtSizeTooBig() {
    Bytes b = Riff({Chunk("fmt ", kGoodFmt), Chunk("data", Samples(8))});
    b[16] = 0xF0;  // the fmt chunk's size now runs past the file
    b[17] = 0xFF;
    return b;
}

Bytes NotRiff() {
    Bytes b = Riff({Chunk("fmt ", kGoodFmt), Chunk("data", Samples(8))});
    std::memcpy(b.data(), "RIFX", 4);
    return b;
}

Bytes NotWave() {
    Bytes b = Riff({Chunk("fmt ", kGoodFmt), Chunk("data", Samples(8))});
    std::memcpy(b.data() + 8, "AVI ", 4);
    return b;
}

// Loses the last two bytes, the bits per sample. Chunk writes the true size of 14, so the chunk is
// well formed and merely too short.
Bytes ShortFmt() {
    Bytes f = kGoodFmt;
    f.resize(14);
    return Riff({Chunk("fmt ", f), Chunk("data", Samples(8))});
}

// Where a case tests a format field, its data is otherwise plausible: ThreeChannels has 12 bytes,
// two whole 6-byte frames, so the channel count is what must be refused. HeaderOnly stops one byte
// short of the 12-byte header.
std::vector<BadCase> BadCases() {
    return {
        {"Empty", Bytes{}},
        {"HeaderOnly", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V'}},
        {"NotRiff", NotRiff()},
        {"NotWave", NotWave()},
        {"RiffSizeTooSmall", Riff({Chunk("fmt ", kGoodFmt), Chunk("data", Samples(8))}, 2)},
        {"NoFormat", Riff({Chunk("data", Samples(8))})},
        {"NoData", Riff({Chunk("fmt ", kGoodFmt)})},
        {"Truncated", Truncated()},
        {"DataSizeTooBig", DataSizeTooBig()},
        {"FmtSizeTooBig", FmtSizeTooBig()},
        {"FmtTooShort", ShortFmt()},
        {"EmptyData", Riff({Chunk("fmt ", kGoodFmt), Chunk("data", Bytes{})})},
        {"LessThanOneFrame", Riff({Chunk("fmt ", Fmt(1, 2, 22050, 16)), Chunk("data", Samples(3))})},
        {"Pcm24", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 24)), Chunk("data", Samples(9))})},
        {"Pcm32", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 32)), Chunk("data", Samples(8))})},
        {"Float16", Riff({Chunk("fmt ", Fmt(3, 1, 22050, 16)), Chunk("data", Samples(8))})},
        {"Float64", Riff({Chunk("fmt ", Fmt(3, 1, 22050, 64)), Chunk("data", Samples(16))})},
        {"Adpcm", Riff({Chunk("fmt ", Fmt(2, 1, 22050, 4, 256)), Chunk("data", Samples(256))})},
        {"NoChannels", Riff({Chunk("fmt ", Fmt(1, 0, 22050, 16, 2)), Chunk("data", Samples(8))})},
        {"ThreeChannels", Riff({Chunk("fmt ", Fmt(1, 3, 22050, 16)), Chunk("data", Samples(12))})},
        {"RateZero", Riff({Chunk("fmt ", Fmt(1, 1, 0, 16)), Chunk("data", Samples(8))})},
        {"RateTooHigh", Riff({Chunk("fmt ", Fmt(1, 1, 400000, 16)), Chunk("data", Samples(8))})},
        {"BlockAlignWrong", Riff({Chunk("fmt ", Fmt(1, 2, 22050, 16, 2)), Chunk("data", Samples(8))})},
        {"BlockAlignZero", Riff({Chunk("fmt ", Fmt(1, 1, 22050, 16, 0)), Chunk("data", Samples(8))})},
        {"ExtensibleUnknownSubtype", Riff({Chunk("fmt ", Extensible(2, 1, 16, 16)), Chunk("data", Samples(8))})},
        {"ExtensibleValidBitsDiffer", Riff({Chunk("fmt ", Extensible(1, 1, 16, 12)), Chunk("data", Samples(8))})},
        {"ExtensibleTooShort", Riff({Chunk("fmt ", Fmt(0xFFFE, 1, 22050, 16)), Chunk("data", Samples(8))})},
    };
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(All, WavReaderRefuses, ::testing::ValuesIn(BadCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The file is 76 bytes: a 12-byte header, then chunks of 16, 24 and 24 with their headers and
// padding. The last cut, at 75, leaves the data chunk a single byte short.
TEST(WavReader, EveryCutOfAGoodFileIsRefused) {
    // A file cut anywhere must never be read past its end.
    const Bytes file = Riff({Chunk("LIST", Samples(7)), Chunk("fmt ", kGoodFmt), Chunk("data", Samples(16))});
    for (size_t n = 0; n < file.size(); ++n) {
        // Each prefix is a vector of its own, so a read past the cut leaves the buffer instead of
        // landing on the rest of the good file.
        const Bytes prefix(file.begin(), file.begin() + long(n));
        EXPECT_THROW(ReadWave(prefix.data(), prefix.size()), std::runtime_error) << "cut at " << n;
    }
    // The uncut file must still pass, or the loop would prove nothing about the cuts.
    EXPECT_NO_THROW(Read(file));
}
