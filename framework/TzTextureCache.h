// One texture per path, loaded on first request and owned until the cache is destroyed.
#pragma once

#include <map>
#include <string>

class TzTexture;

class TzTextureCache
{
public:
    TzTextureCache() = default;
    ~TzTextureCache();
    TzTextureCache(const TzTextureCache&) = delete;
    TzTextureCache& operator=(const TzTextureCache&) = delete;

    // Never null. A file that failed to load stays as an empty texture and is not tried again.
    TzTexture* Get(std::string path);

private:
    std::map<std::string, TzTexture*> m_textures;
};
