// The model cache.
#include "TzModelCache.h"

TzModelCache::~TzModelCache() { m_models.clear(); }

TzModel* TzModelCache::Get(std::string path) {
    auto it = m_models.find(path);
    if (it != m_models.end()) return it->second.get();
    auto model = std::make_unique<TzModel>();
    model->Load(path);
    // Taken before the move empties model; the object itself stays put, so the pointer outlives
    // later insertions.
    TzModel* p = model.get();
    m_models.emplace(std::move(path), std::move(model));
    return p;
}
