// The simulator window: the real executable on a virtual X display.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "run_lumora.h"

// Runs the real executable twice over: once with a window on a private Xvfb server, once with no
// display at all. The fixture spawns the server, reads the display number it reports through a
// pipe and publishes it in DISPLAY before the test body calls RunLumora. The second test needs the
// opposite, so it stands outside the fixture and clears the display variables itself. Both work on
// this process's own environment, so each has to undo its changes to DISPLAY.
extern char** environ;

namespace lumora::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kXvfb = "/usr/bin/Xvfb";

// An Xvfb server on a display number it picks itself; stopped with the fixture.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kXvfb)) GTEST_SKIP() << "no " << kXvfb << " (package xvfb)";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The descriptor's number is passed as text. It means the same in the child because pipe()
    // sets no close-on-exec flag, so the write end survives the spawn.
    const std::string fd = std::to_string(fds[1]);
    std::vector<std::string> args{kXvfb, "-displayfd",   fd,          "-screen",
                                  "0",   "1280x1024x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    // The pointers go into the strings of args, so args must stay unchanged until posix_spawn has
    // returned.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawn(&server_, kXvfb, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy left open, a server that dies early would never give end-of-file and the read
    // loop below would hang.
    close(fds[1]);
    if (spawned != 0) {
      close(fds[0]);
      // After a failed spawn the pid is unspecified; 0 tells TearDown, which runs after a skip
      // too, that there is nothing to stop.
      server_ = 0;
      GTEST_SKIP() << "Xvfb does not start";
    }
    // Xvfb writes the display number once it accepts connections.
    std::string number;
    // One byte at a time up to the newline: "99\n" becomes DISPLAY ":99". End-of-file before any
    // digit leaves the number empty and skips the test.
    char c = 0;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
    close(fds[0]);
    if (number.empty()) GTEST_SKIP() << "Xvfb did not report a display";
    setenv("DISPLAY", (":" + number).c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    // In sanitizer builds: the X, D-Bus and GL libraries a window brings keep allocations
    // to the end of the process; they are not ours to free.
    if (const char* asan = std::getenv("ASAN_OPTIONS")) {
      // Appended, since a later option wins over an earlier one in the same string.
      setenv("ASAN_OPTIONS", (std::string(asan) + ":detect_leaks=0").c_str(), 1);
    }
  }
  void TearDown() override {
    unsetenv("DISPLAY");
    // The guard matters: kill with pid 0 would signal this test's whole process group. The wait
    // then reaps the child so no zombie stays behind.
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }

  pid_t server_ = 0;
};

// An exit code of 0 does not prove that a window opened, because a run without a display also ends
// with 0; the missing notice in stderr does. Data and screenshots go next to the script, so
// removing its directory clears everything at once.
TEST_F(WindowTest, AWindowedRunDrawsTheAppAndFollowsTouches) {
  const std::string script = WriteTempFile("session.txt",
                                           "wait-state APP_LANDING_STATE 20\n"
                                           "screenshot landing\n"
                                           "tap EnterButton\n"
                                           "wait-state APP_OBNOARDING_STATE 20\n");
  const std::filesystem::path dir = std::filesystem::path(script).parent_path();
  auto run = RunLumora({"--language", "en", "--data-dir", (dir / "data").string(), "--script",
                        script, "--screenshots", (dir / "shots").string()});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, Not(HasSubstr("no simulator window")));
  EXPECT_GT(std::filesystem::file_size(dir / "shots" / "landing.png"), 1000u);
  std::filesystem::remove_all(dir);
}

TEST(NoDisplayTest, ARunWithoutADisplaySaysSoOnceAndGoesOn) {
  const char* display = std::getenv("DISPLAY");
  // Copied before unsetenv, which may leave the pointer from getenv dangling.
  const std::string saved = display ? display : "";
  unsetenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const std::string savedWayland = wayland ? wayland : "";
  unsetenv("WAYLAND_DISPLAY");
  const std::string data = WriteTempFile("unused", "");
  auto run = RunLumora({"--frames", "3", "--data-dir", data + ".d"});
  // Restored before the first check, so that a failing ASSERT, which returns at once, cannot leave
  // the environment changed for later tests.
  if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
  if (!savedWayland.empty()) setenv("WAYLAND_DISPLAY", savedWayland.c_str(), 1);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  const std::string notice = "no simulator window (no display";
  const auto first = run.err.find(notice);
  ASSERT_NE(first, std::string::npos) << run.err;
  // Searching on from one past the first match finds any second notice.
  EXPECT_EQ(run.err.find(notice, first + 1), std::string::npos);
}

}  // namespace
}  // namespace lumora::testing
