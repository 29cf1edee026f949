// TGA, BMP and Radiance HDR files written byte by byte for the texture tests: small whole
// files of known texels, and headers that claim more than their data holds.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testimages
{

inline void PutLE16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

// The 18-byte Targa header. imageType: 1 colour-mapped, 2 true colour, 3 grey, plus 8 when
// run-length coded. The descriptor's 0x20 puts the first row at the top.
struct TgaHeader
{
    uint8_t idLength = 0;
    uint8_t colorMapType = 0;
    uint8_t imageType = 2;
    uint16_t paletteStart = 0;
    uint16_t paletteLength = 0;
    uint8_t paletteBits = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t bits = 32;
    uint8_t descriptor = 0x20;
};

// The header, then body as it stands (ID field, colour map and pixels, BGR(A) order).
inline std::vector<uint8_t> MakeTga(const TgaHeader& h, const std::vector<uint8_t>& body = {})
{
    std::vector<uint8_t> out = {h.idLength, h.colorMapType, h.imageType};
    PutLE16(out, h.paletteStart);
    PutLE16(out, h.paletteLength);
    out.push_back(h.paletteBits);
    PutLE16(out, 0);
    PutLE16(out, 0);
    PutLE16(out, h.width);
    PutLE16(out, h.height);
    out.push_back(h.bits);
    out.push_back(h.descriptor);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A BMP with the 40-byte info header: palette as BGRX quads, then rows as given (bottom row
// first, each padded to four bytes by the caller). The pixel offset follows the palette unless
// given.
inline std::vector<uint8_t> MakeBmp(int32_t w, int32_t h, uint16_t bits, const std::vector<uint8_t>& palette,
                                    const std::vector<uint8_t>& rows, int64_t offset = -1)
{
    const uint32_t pixelsAt = offset >= 0 ? uint32_t(offset) : uint32_t(14 + 40 + palette.size());
    auto le32 = [](std::vector<uint8_t>& v, uint32_t x) {
        PutLE16(v, x & 0xFFFF);
        PutLE16(v, x >> 16);
    };
    std::vector<uint8_t> out = {'B', 'M'};
    le32(out, uint32_t(14 + 40 + palette.size() + rows.size()));
    le32(out, 0);
    le32(out, pixelsAt);
    le32(out, 40);
    le32(out, uint32_t(w));
    le32(out, uint32_t(h));
    PutLE16(out, 1);
    PutLE16(out, bits);
    le32(out, 0); // no compression
    le32(out, uint32_t(rows.size()));
    le32(out, 2835);
    le32(out, 2835);
    le32(out, uint32_t(palette.size() / 4));
    le32(out, 0);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), rows.begin(), rows.end());
    return out;
}

// A Radiance header for an image of w x h, and the data after it.
inline std::vector<uint8_t> MakeHdr(uint32_t w, uint32_t h, const std::vector<uint8_t>& data = {})
{
    const std::string text = "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y " + std::to_string(h) + " +X " +
                             std::to_string(w) + "\n";
    std::vector<uint8_t> out(text.begin(), text.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

} // namespace testimages
