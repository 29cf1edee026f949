// Model paths and the cache's handling of a model that cannot be loaded (no device needed).
#include "TzModel.h"
#include "TzModelCache.h"

#include <gtest/gtest.h>

#include <filesystem>

// The folder part runs up to and including the last slash of either kind, so "a/b\c.gltf" gives
// "a/b\". Without a slash it is empty, and folder plus file name is a usable path in every case.
TEST(TzModel, GetDirFromPath) {
    struct Case { const char* path; const char* dir; };
    const Case cases[] = {
        {"Data/Object/Enemy/Enemy.gltf", "Data/Object/Enemy/"},
        {"a\\b/c.gltf", "a\\b/"},
        {"a/b\\c.gltf", "a/b\\"},
        {"Enemy.gltf", ""},
        {"Data/Object/", "Data/Object/"},
        {"", ""},
        {"/root.gltf", "/"},
    };
    for (const Case& c : cases) EXPECT_EQ(TzGetDirFromPath(c.path), c.dir) << c.path;
}

// A failed load still leaves an entry in the cache. Callers get a valid pointer to an empty model,
// and later requests for that path do not touch the disk again.
TEST(TzModelCache, MissingModelIsCachedEmptyAndNotRetried) {
    const std::string path = (std::filesystem::temp_directory_path() / "qm_no_such_dir/none.gltf").string();
    TzModelCache cache;
    testing::internal::CaptureStdout();
    TzModel* first = cache.Get(path);
    const std::string firstOut = testing::internal::GetCapturedStdout();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->m_nodes.empty());
    EXPECT_TRUE(first->m_rootNodes.empty());
    EXPECT_TRUE(first->m_materials.empty());
    // rfind with position 0 can match only at the start, so a result of 0 means "begins with". The
    // message text between this start and the checked ending is left open.
    EXPECT_EQ(firstOut.rfind("Reading ASCII glTF\nErr: ", 0), 0u) << firstOut;
    EXPECT_TRUE(firstOut.ends_with("Failed to parse glTF\n")) << firstOut;

    testing::internal::CaptureStdout();
    TzModel* second = cache.Get(path);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no second load attempt
    EXPECT_EQ(second, first);
    EXPECT_EQ(cache.m_models.size(), 1u);
}

TEST(TzModel, FailedLoadEmptiesAModel) {
    TzModel m;
    // Filled beforehand so that the checks at the end show the failed load cleared the lists, not
    // that they were empty from the start.
    m.m_nodes.resize(2);
    m.m_rootNodes.resize(1);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(m.Load("qm_missing_model.glb"));
    // The .glb ending selects the binary reader even though the file does not exist; the .gltf
    // path in the test above announces the ASCII one.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("Reading binary glTF\n", 0), 0u);
    EXPECT_TRUE(m.m_nodes.empty());
    EXPECT_TRUE(m.m_rootNodes.empty());
    EXPECT_TRUE(m.m_materials.empty());
}
