// The texture cache: paths compared byte by byte, entries never removed while the program runs.
#include "TzTextureCache.h"

#include "TzTexture.h"

TzTextureCache::~TzTextureCache()
{
    for (auto& entry : m_textures)
    {
        entry.second->Release();
        delete entry.second;
    }
    m_textures.clear();
}

TzTexture* TzTextureCache::Get(std::string path)
{
    const auto found = m_textures.find(path);
    if (found != m_textures.end())
        return found->second;
    auto* texture = new TzTexture();
    texture->Load(path, false, false, false);
    m_textures.emplace(std::move(path), texture);
    return texture;
}
