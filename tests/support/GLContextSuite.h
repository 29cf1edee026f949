// A test suite sharing one GL test window for all its tests; each test stops at once when the
// window could not be made.
#pragma once

#include <gtest/gtest.h>

#include "GLTestContext.h"

class GLContextSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() { s_ctx = new GLTestContext(); }
    static void TearDownTestSuite() {
        delete s_ctx;
        s_ctx = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(s_ctx->IsReady()) << s_ctx->Error(); }

    inline static GLTestContext* s_ctx = nullptr;
};
