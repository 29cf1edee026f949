// JPEG and GIF files made in memory for texture tests, through the encoders of the libraries
// the readers decode with (libjpeg-turbo, giflib).
#pragma once

#include <cstdint>
#include <vector>

namespace testimages
{

struct JpegOptions
{
    int quality = 95;
    bool progressive = false;
};

// components: 1 (grey) or 3 (RGB); samples row after row, top row first.
std::vector<uint8_t> MakeJpeg(uint32_t w, uint32_t h, int components, const std::vector<uint8_t>& samples,
                              const JpegOptions& options = {});
// A grey progressive JPEG that refines every coefficient bit by bit on its own: 631 scans.
std::vector<uint8_t> MakeManyScanJpeg(uint32_t w, uint32_t h);

struct GifFrame
{
    uint32_t left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices; // width x height colour indices, top row first
    int disposal = 0;             // 0 none given, 1 leave, 2 restore to background, 3 restore to previous
    int transparent = -1;         // the index drawn as transparent, -1 for none
    bool interlaced = false;
    std::vector<uint8_t> palette; // a local colour table (RGB triples); empty: the global one
};

// A GIF89a file: a logical screen of w x h with the global colour table (RGB triples, padded to
// a power of two), the frames in order, and the trailer unless left out.
std::vector<uint8_t> MakeGif(uint32_t w, uint32_t h, const std::vector<uint8_t>& palette,
                             const std::vector<GifFrame>& frames, bool trailer = true);

} // namespace testimages
