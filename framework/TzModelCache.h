// One model per path text, loaded on first request and owned until exit.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "TzModel.h"

class TzModelCache {
public:
    // Keyed bytewise by the path as given; a failed load stays as an empty model, never retried.
    std::map<std::string, std::unique_ptr<TzModel>> m_models;

    TzModelCache() = default;
    ~TzModelCache();
    TzModelCache(const TzModelCache&) = delete;
    TzModelCache& operator=(const TzModelCache&) = delete;

    // Never null; valid until the cache is destroyed.
    TzModel* Get(std::string path);
};
