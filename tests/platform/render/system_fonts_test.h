#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/platform_testing.h"
#include "platform/render/font_library.h"

namespace lumora::platform::testing {

// A suite that shares one font library with the system fonts open.
class SystemFontsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    fonts_ = FontLibrary::Create(&error);
    ASSERT_TRUE(fonts_) << error;
    ASSERT_TRUE(fonts_->AddSystemFonts(&error)) << error;
  }
  static void TearDownTestSuite() { fonts_.reset(); }

  static inline std::unique_ptr<FontLibrary> fonts_;
};

}  // namespace lumora::platform::testing
