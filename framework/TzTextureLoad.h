// Reading an image file into a new Direct3D 11 texture through the texture kit.
#pragma once

#include "d3d11/Direct3D11.h"

#include <string>
#include <vector>

// path: code page 932. Returns a new reference the caller releases, or null when no reader
// accepts the file or the device refuses the texture.
// isAlphaPositive, when given: whether every texel read has an alpha above 0 (TzIsAlphaPositive).
ID3D11Texture2D* TzLoadTexture2D(const std::string& path, UINT bindFlags, bool generateMipmap, D3D11_USAGE usage,
                                 UINT cpuAccessFlags, UINT miscFlags, bool* isAlphaPositive = nullptr);

// Starts decoding the files on worker threads, so that a later TzLoadTexture2D of one of them
// (the same path, byte for byte) takes the decoded image instead of reading the file: the
// first scene's images are decoded while the window and the device are being made. Each
// decoded file is taken once; a path asked for twice is decoded once.
void TzDecodeAhead(const std::vector<std::string>& paths);
