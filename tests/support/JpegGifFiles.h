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

// A progressive JPEG written by hand whose coefficients are all zero, so that every texel is
// mid grey (128) and any size costs little to make: the DC scan of every component at one bit
// a block, then scans - 1 AC scans of the first component (a first pass of each coefficient,
// then its refinements), each one run of empty blocks in a few bytes. components: 1 (grey) or
// 3 (YCbCr 4:2:0). A scan count past what a legal progression holds (631) is an error.
std::vector<uint8_t> MakeEmptyProgressiveJpeg(uint32_t w, uint32_t h, int components, int scans);
// The same image as a baseline file: one scan, each block a DC code and an end of band.
std::vector<uint8_t> MakeEmptyBaselineJpeg(uint32_t w, uint32_t h, int components);

struct GifFrame
{
    uint32_t left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> indices; // width x height colour indices, top row first
    int disposal = 0;             // 0 none given, 1 leave, 2 restore to background, 3 restore to previous
    int transparent = -1;         // the index drawn as transparent, -1 for none
    bool interlaced = false;
    std::vector<uint8_t> palette; // a local colour table (RGB triples); empty: the global one
};

// A frame of colour index 0 alone, at any size: see MakeZeroRunGif.
struct ZeroRunFrame
{
    uint32_t left = 0, top = 0, width = 0, height = 0;
    bool interlaced = false;
};

// A GIF89a file of frames of index 0 on a w x h screen, with a two-colour global table
// (palette: two RGB triples). The LZW data is written by hand in runs as long as the code table
// allows: a 16384 x 16384 frame takes about 180 KB.
std::vector<uint8_t> MakeZeroRunGif(uint32_t w, uint32_t h, const std::vector<uint8_t>& palette,
                                    const std::vector<ZeroRunFrame>& frames);

// A GIF89a file: a logical screen of w x h with the global colour table (RGB triples, padded to
// a power of two), the frames in order, and the trailer unless left out.
std::vector<uint8_t> MakeGif(uint32_t w, uint32_t h, const std::vector<uint8_t>& palette,
                             const std::vector<GifFrame>& frames, bool trailer = true);

} // namespace testimages
