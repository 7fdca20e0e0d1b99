// The desktop's AR stand-in through the executable: the settings pick the capability check's
// path, and the script steps move the camera and add planes or report bad arguments.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "run_lumora.h"

namespace lumora::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Each case pairs a settings file with log lines that must all appear, in whatever order. The
// first, an empty object, pins down the defaults: API level 30 and AR supported and installed.
TEST(LumoraARTest, SettingsChooseTheCapabilityChecksPath) {
  struct Case {
    const char* settings;
    std::vector<const char*> lines;
  } cases[] = {
      {"{}", {"sdkVersion 30", "Supported, apk installed. SessionTracking..."}},
      {R"({"android_api_level": 23})", {"sdkVersion 23"}},
      {R"({"ar_availability": "unsupported"})", {"Unsupported, Device Not Capable"}},
      {R"({"ar_availability": "install-fails"})",
       {"Supported, apk installing", "AR install failed"}},
      {R"({"ar_availability": "installing"})",
       {"Supported, apk installing", "ARSession.state: Installing"}},
  };
  for (const Case& c : cases) {
    const std::string settings = WriteTempFile("settings.json", c.settings);
    // No script ends these runs, so --frames does. The 240 frames leave the check time to get to
    // its last expected line.
    auto run = RunLumora({"--headless", "--frames", "240", "--language", "en", "--log-level",
                          "info", "--data-dir", NewDataDir(), "--settings", settings});
    EXPECT_EQ(run.exitCode, 0) << c.settings << run.err;
    for (const char* line : c.lines) EXPECT_THAT(run.err, HasSubstr(line)) << c.settings;
  }
  // An unknown value is refused rather than replaced by the default, and the message names both
  // the key and the value.
  const std::string bad = WriteTempFile("settings.json", R"({"ar_availability": "maybe"})");
  auto run =
      RunLumora({"--headless", "--frames", "1", "--data-dir", NewDataDir(), "--settings", bad});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr("\"ar_availability\": unknown AR availability 'maybe'"));
}

// Two kinds of failure are told apart: a wrong number of arguments exits with 2, as camera-pose
// with 4 instead of 5 does, while a right count with an unusable value exits with 1.
TEST(LumoraARTest, ScriptStepsMoveTheCameraAndAddPlanes) {
  struct Case {
    const char* script;
    int exitCode;
    const char* message;
  } cases[] = {
      {"camera-pose 0 1.4 0 30 45\nlook-at 1 0 2\nadd-plane 0 0 1 1 1\n"
       "add-plane 0 1 3 2 1.5 vertical\nframes 2\n",
       0, ""},
      {"look-at 1 x 2\n", 1, "line 1 (look-at): needs 3 numbers"},
      {"add-plane 0 0 1 -1 1\n", 1, "a plane's width and depth must be positive"},
      {"add-plane 0 0 1 1 1 sideways\n", 1, "unknown plane kind 'sideways'"},
      {"camera-pose 0 1 0 0\n", 2, "'camera-pose' takes 5 arguments"},
  };
  for (const Case& c : cases) {
    auto run = RunLumora({"--headless", "--frames", "60", "--data-dir", NewDataDir(), "--script",
                          WriteTempFile("session.txt", c.script)});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.script << run.err;
    // An empty message marks a script that must pass. Step failures are reported as "line N", so
    // the log must not contain "line " at all.
    if (*c.message) {
      EXPECT_THAT(run.err, HasSubstr(c.message)) << c.script;
    } else {
      EXPECT_THAT(run.err, Not(HasSubstr("line "))) << c.script;
    }
  }
}

}  // namespace
}  // namespace lumora::testing
