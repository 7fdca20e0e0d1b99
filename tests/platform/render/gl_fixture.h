#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>

#include "platform/platform_testing.h"
#include "platform/render/egl_context.h"
#include "platform/render/render_target.h"
#include "software_gl.h"

namespace lumora::platform::testing {

// One headless context per test program; each test gets it current and clean.
class GlTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (context_) return;
    RasteriseOnTheCallingThread();
    std::string error;
    context_ = EglContext::CreateHeadless(&error);
    if (!context_) FAIL() << "headless GL is not available: " << error;
  }
  void SetUp() override {
    ASSERT_TRUE(context_) << "no GL context";
    ASSERT_TRUE(context_->MakeCurrent());
  }

  static RenderTarget MakeTarget(int width, int height, bool depth = false) {
    std::string error;
    std::optional<RenderTarget> target = RenderTarget::Create(width, height, depth, &error);
    if (!target) throw std::runtime_error(error);  // gtest reports it as the test's failure
    return std::move(*target);
  }

  static inline std::unique_ptr<EglContext> context_;
};

}  // namespace lumora::platform::testing
