// Small image files made in memory for texture tests: PNGs of every colour type (written chunk
// by chunk so palette and 16-bit images can be made), DDS files, and a scratch folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

extern "C" unsigned char* stbi_zlib_compress(unsigned char* data, int data_len, int* out_len, int quality);

namespace testimages
{

inline uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0)
{
    crc = ~crc;
    for (size_t i = 0; i < n; ++i)
    {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void PutBE32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 24; s >= 0; s -= 8)
        out.push_back(uint8_t(v >> s));
}

inline void PutLE32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int s = 0; s < 32; s += 8)
        out.push_back(uint8_t(v >> s));
}

inline void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data)
{
    PutBE32(out, uint32_t(data.size()));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    PutBE32(out, Crc32(body.data(), body.size()));
}

// colorType: 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA. rows: packed samples, row after
// row, without filter bytes. palette: RGB triples for colour type 3.
inline std::vector<uint8_t> MakePng(uint32_t w, uint32_t h, uint8_t colorType, uint8_t bitDepth,
                                    const std::vector<uint8_t>& rows, const std::vector<uint8_t>& palette = {})
{
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::vector<uint8_t> ihdr;
    PutBE32(ihdr, w);
    PutBE32(ihdr, h);
    ihdr.insert(ihdr.end(), {bitDepth, colorType, 0, 0, 0});
    PutChunk(out, "IHDR", ihdr);
    if (colorType == 3)
        PutChunk(out, "PLTE", palette);
    const size_t rowBytes = h ? rows.size() / h : 0;
    std::vector<uint8_t> raw;
    for (uint32_t y = 0; y < h; ++y)
    {
        raw.push_back(0);
        raw.insert(raw.end(), rows.begin() + y * rowBytes, rows.begin() + (y + 1) * rowBytes);
    }
    int len = 0;
    unsigned char* z = stbi_zlib_compress(raw.data(), int(raw.size()), &len, 8);
    PutChunk(out, "IDAT", std::vector<uint8_t>(z, z + len));
    std::free(z);
    PutChunk(out, "IEND", {});
    return out;
}

// An RGBA8 PNG whose texel (x, y) is Texel(x, y).
inline uint32_t Texel(uint32_t x, uint32_t y)
{
    return ((x * 37 + y * 11) & 0xFF) | (((x * 5 + y * 71) & 0xFF) << 8) | ((((x ^ y) * 13) & 0xFF) << 16)
         | (0xFFu << 24);
}

inline std::vector<uint8_t> MakeRgbaPng(uint32_t w, uint32_t h)
{
    std::vector<uint8_t> rows;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                rows.push_back(uint8_t(Texel(x, y) >> (8 * c)));
    return MakePng(w, h, 6, 8, rows);
}

// A DDS file with the legacy header. pf: flags, fourCC, bit count, R, G, B, A masks.
struct DdsPixelFormat
{
    uint32_t flags, fourCC, bitCount, r, g, b, a;
};

constexpr uint32_t FourCC(const char (&s)[5])
{
    return uint32_t(uint8_t(s[0])) | uint32_t(uint8_t(s[1])) << 8 | uint32_t(uint8_t(s[2])) << 16
         | uint32_t(uint8_t(s[3])) << 24;
}

inline const DdsPixelFormat kDdsRgba8{0x41, 0, 32, 0xff, 0xff00, 0xff0000, 0xff000000};
inline const DdsPixelFormat kDdsBgr24{0x40, 0, 24, 0xff0000, 0xff00, 0xff, 0};
inline const DdsPixelFormat kDdsDxt1{0x4, FourCC("DXT1"), 0, 0, 0, 0, 0};
inline const DdsPixelFormat kDdsDx10{0x4, FourCC("DX10"), 0, 0, 0, 0, 0};

inline std::vector<uint8_t> MakeDdsHeader(uint32_t w, uint32_t h, uint32_t mips, const DdsPixelFormat& pf,
                                          uint32_t caps2 = 0, uint32_t depth = 0)
{
    std::vector<uint8_t> out;
    PutLE32(out, FourCC("DDS "));
    PutLE32(out, 124);
    PutLE32(out, 0x1007 | 0x20000 | (depth ? 0x800000 : 0)); // caps, height, width, pixel format, mips
    PutLE32(out, h);
    PutLE32(out, w);
    PutLE32(out, 0);
    PutLE32(out, depth);
    PutLE32(out, mips);
    for (int i = 0; i < 11; ++i)
        PutLE32(out, 0);
    PutLE32(out, 32);
    for (uint32_t v : {pf.flags, pf.fourCC, pf.bitCount, pf.r, pf.g, pf.b, pf.a})
        PutLE32(out, v);
    PutLE32(out, 0x1000 | 0x400000 | 0x8); // texture, mipmap, complex
    PutLE32(out, caps2);
    for (int i = 0; i < 3; ++i)
        PutLE32(out, 0);
    return out;
}

inline std::vector<uint8_t> MakeDx10Header(uint32_t format, uint32_t dimension, uint32_t misc, uint32_t arraySize)
{
    std::vector<uint8_t> out;
    for (uint32_t v : {format, dimension, misc, arraySize, 0u})
        PutLE32(out, v);
    return out;
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A fresh folder under the system's temporary folder, removed again at the end of the test.
class ScratchFolder
{
public:
    explicit ScratchFolder(const std::string& name)
        : m_path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::remove_all(m_path);
        std::filesystem::create_directories(m_path);
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    const std::filesystem::path& Path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

} // namespace testimages
