// The executable's own behaviour: flags, scripts and their failures.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/image/png_codec.h"
#include "run_lumora.h"

namespace lumora::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Exit code 2 stands for a command line or script that is refused, while the tests below expect 1
// from a run that starts on valid arguments and then fails.
TEST(LumoraCliTest, HelpAndBadFlags) {
  auto help = RunLumora({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_THAT(help.out, HasSubstr("--content DIR|URL"));
  auto bad = RunLumora({"--frobnicate"});
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_THAT(bad.err, HasSubstr("unknown option '--frobnicate'"));
  // Zero reads as a number but is no usable time step, so the value is checked as well as its
  // form.
  auto badNumber = RunLumora({"--fixed-dt", "0"});
  EXPECT_EQ(badNumber.exitCode, 2);
}

TEST(LumoraCliTest, TheScreenFlagSizesTheScreenAndRejectsWhatIsNoSize) {
  // Each entry breaks the form in its own way: a missing side, a zero or negative one, a capital
  // X, a third number, a fraction, a leading space. The last sizes are well formed but too large,
  // and 99999999999 does not even fit into 32 bits.
  for (const char* bad : {"", "720", "720x", "x1280", "0x1280", "720x0", "-720x1280", "720X1280",
                          "720x1280x3", "7.5x10", "16385x100", "720x99999999999", " 720x1280"}) {
    auto run = RunLumora({"--headless", "--frames", "1", "--screen", bad});
    EXPECT_EQ(run.exitCode, 2) << bad;
    EXPECT_THAT(run.err, HasSubstr("--screen needs WIDTHxHEIGHT")) << bad;
  }
  // A flag at the end of the line has no value at all, which is told apart from the empty value in
  // the list above.
  EXPECT_THAT(RunLumora({"--screen"}).err, HasSubstr("--screen needs a value"));

  // Mesa's idle render threads can trip LeakSanitizer's tracer at exit in sanitizer builds.
  setenv("LP_NUM_THREADS", "0", 1);
  // Only the path of this file is used: the data and screenshot folders are named after it.
  const std::string base = WriteTempFile("unused", ""), shots = base + ".shots";
  // The UI is laid out on that screen: a tap lands on the button it shows there.
  auto run = RunLumora({"--headless", "--language", "en", "--data-dir", base + ".d", "--screen",
                        "720x1280", "--screenshots", shots, "--script",
                        WriteTempFile("session.txt",
                                      "wait-state APP_LANDING_STATE 20\n"
                                      "wait-visible EnterButton\n"
                                      "screenshot landing\n"
                                      "tap EnterButton\n"
                                      "wait-state APP_OBNOARDING_STATE\n")});
  // Exit code 0 means that the script reached its end, so the tap did hit the button and open the
  // next state.
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const auto png = platform::ReadPngFile(std::filesystem::path(shots) / "landing.png");
  ASSERT_TRUE(png.image) << png.error;
  EXPECT_EQ(png.image->width(), 720);
  EXPECT_EQ(png.image->height(), 1280);
}

TEST(LumoraCliTest, ScriptsReportTheFailingLine) {
  const std::string data = WriteTempFile("unused", "");
  struct Case {
    std::string script;
    int exitCode;
    std::string message;
  };
  const Case cases[] = {
      {"wait 0.2\nframes 3\n", 0, ""},
      {"# waits\nwait 0.1\nwait-object NoSuchObject 0.5\n", 1,
       "line 3 (wait-object): still waiting after 0.5 s"},
      {"expect-call NoSuchCall\n", 1, "line 1 (expect-call): no host call NoSuchCall"},
      {"tap NoSuchButton\n", 1, "no active object is named 'NoSuchButton'"},
      {"wait 1\nbogus 2\n", 2, "line 2: unknown command 'bogus'"},
      {"wait\n", 2, "line 1: 'wait' takes 1 arguments"},
      {"wait 100\n", 1, "the run ended before the script did"},
  };
  for (const Case& c : cases) {
    const std::string script = WriteTempFile("session.txt", c.script);
    auto run =
        RunLumora({"--headless", "--frames", "600", "--data-dir", data + ".d", "--script", script});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.script << run.err;
    // The first case has no message, as nothing is expected on the error output that could be
    // checked.
    if (!c.message.empty()) EXPECT_THAT(run.err, HasSubstr(c.message)) << c.script;
  }
}

// Folders cannot be created under /proc even by root, so this fails whatever rights the test runs
// with.
TEST(LumoraCliTest, AnUnusableDataFolderIsAClearError) {
  auto run =
      RunLumora({"--headless", "--frames", "1", "--data-dir", "/proc/lumora-cannot-live-here"});
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, HasSubstr("cannot create the data folder"));
}

TEST(LumoraCliTest, BadSettingsFilesAreAClearErrorAndUnknownNamesAWarning) {
  struct Case {
    const char* text;
    int exitCode;
    const char* message;
  };
  // The cases go from the outside in: the text must parse, be an object, hold values of a
  // permitted type, and then suit the setting. An object or the number 7 passes the third step but
  // not the fourth, because page_hostname takes a string. A misspelt name only warns, and the run
  // still exits with 0.
  const Case cases[] = {
      {"{\"page_hostname\": ", 1, "not JSON"},
      {"[\"page_hostname\"]", 1, "settings are one JSON object"},
      {"{\"page_hostname\": [\"x\"]}", 1,
       "\"page_hostname\" must be a string, a number, a boolean or an object"},
      {"{\"page_hostname\": {\"host\": \"x\"}}", 1, "\"page_hostname\" must be a string"},
      {"{\"page_hostname\": 7}", 1, "\"page_hostname\" must be a string"},
      {"{\"remote_data_location\": false}", 1, "\"remote_data_location\" must be a string"},
      {"{\"page_hostnme\": \"x\"}", 0, "\"page_hostnme\" is not a setting of this build"},
      {"{}", 0, ""},
  };
  for (const Case& c : cases) {
    const std::string settings = WriteTempFile("settings.json", c.text);
    auto run = RunLumora({"--headless", "--frames", "1", "--data-dir",
                          WriteTempFile("unused", "") + ".d", "--settings", settings});
    EXPECT_EQ(run.exitCode, c.exitCode) << c.text << run.err;
    // Every string contains the empty one, so for "{}" the exit code alone decides.
    EXPECT_THAT(run.err, HasSubstr(c.message)) << c.text;
  }
  auto missing = RunLumora({"--headless", "--frames", "1", "--data-dir",
                            WriteTempFile("unused", "") + ".d", "--settings", "/no/such.json"});
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_THAT(missing.err, HasSubstr("cannot read the settings file /no/such.json"));
}

// Paths on the command line are the caller's, relative to where the command was given: the
// second launch reads the copy back from the relative data folder through a file URL.
TEST(LumoraCliTest, RelativePathsAreTheWorkingFoldersOwn) {
  // The script's own folder becomes the working folder, so the bare name session.txt finds it.
  const std::filesystem::path here =
      std::filesystem::path(WriteTempFile("session.txt", "wait-state APP_LANDING_STATE\n"))
          .parent_path();
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // launch.
  std::ofstream(here / "settings.json") << "{}";
  const std::vector<std::string> args = {
      "--headless",    "--frames",       "900",      "--language",    "en",
      "--data-dir",    "data",           "--script", "session.txt",   "--settings",
      "settings.json", "--pictures-dir", "pictures", "--screenshots", "shots"};
  // Both launches share the arguments and the folder, so the second starts with the data that the
  // first left behind.
  for (const char* launch : {"first", "second"}) {
    auto run = RunLumora(args, "", 60, here.string());
    EXPECT_EQ(run.exitCode, 0) << launch << run.err;
    EXPECT_THAT(run.err, Not(HasSubstr("FATAL ERROR LOADING TRANSLATION DATA"))) << launch;
  }
  EXPECT_TRUE(std::filesystem::exists(here / "data" / "copy.json"));
  // The script takes no screenshot, so the folder has to be made by the flag itself.
  EXPECT_TRUE(std::filesystem::is_directory(here / "shots"));
}

}  // namespace
}  // namespace lumora::testing
