/*
 * Exercises the local file system against a temporary folder: whole-file replacement, removal,
 * error texts and the default data path. The main promise under test is that a reader finds either
 * the old content or the new, even when the writing process is killed midway. Failures come back
 * as false or an empty optional plus a message, and several tests check that the message names the
 * path.
 */
#include "platform/files/local_file_system.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>
#include <string>

#include "../temp_dir.h"

namespace lumora::platform {
namespace {

namespace fs = std::filesystem;

// dir_ has to stay declared above files_, whose initialiser already uses its path.
class LocalFileSystemTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  LocalFileSystem files_{dir_.path() / "data", dir_.path() / "packaged"};
};

TEST_F(LocalFileSystemTest, WritesReplaceWholeFilesAndCreateFolders) {
  const fs::path file = files_.persistentDataPath() / "cache" / "deep" / "copy.json";
  std::string error;
  // The explicit length of 13 (5 + 1 + 7) keeps the zero byte and what follows it. Neither "cache"
  // nor "deep" exists yet, so the write has to create both.
  ASSERT_TRUE(files_.WriteAtomically(file, std::string("first\0version", 13), error)) << error;
  ASSERT_TRUE(files_.WriteAtomically(file, "second", error)) << error;
  EXPECT_TRUE(files_.Exists(file));
  EXPECT_EQ(files_.ReadAll(file, error), "second");
  // Counts the entries beside the copy: exactly one means that just the target remains after two
  // writes.
  EXPECT_EQ(std::distance(fs::directory_iterator(file.parent_path()), fs::directory_iterator()), 1)
      << "no temporary file is left behind";
}

TEST_F(LocalFileSystemTest, AFailedWriteLeavesWhatWasThere) {
  const fs::path target = files_.persistentDataPath() / "taken";
  std::string error;
  // A folder with something in it stands where the file should go, so the final replacement cannot
  // succeed.
  ASSERT_TRUE(files_.CreateDirectories(target / "inside", error));
  EXPECT_FALSE(files_.WriteAtomically(target, "bytes", error));
  EXPECT_NE(error.find("taken"), std::string::npos) << error;
  EXPECT_TRUE(fs::is_directory(target / "inside"));
  // The failed write must also clear away its hidden partial file next to the target.
  EXPECT_FALSE(files_.Exists(files_.persistentDataPath() / ".taken.partial"));
}

TEST_F(LocalFileSystemTest, RemoveDeletesAFileAndReportsWhatItCannotDelete) {
  const fs::path file = files_.persistentDataPath() / "video-cache" / "clip.mp4";
  std::string error;
  ASSERT_TRUE(files_.WriteAtomically(file, "bytes", error)) << error;
  EXPECT_TRUE(files_.Remove(file, error)) << error;
  EXPECT_FALSE(files_.Exists(file));
  EXPECT_TRUE(files_.Remove(file, error)) << "a file that is not there is gone already";
  // A folder with something in it is not a file to drop.
  ASSERT_TRUE(files_.WriteAtomically(file, "bytes", error)) << error;
  EXPECT_FALSE(files_.Remove(file.parent_path(), error));
  EXPECT_NE(error.find("video-cache"), std::string::npos) << error;
  EXPECT_TRUE(files_.Exists(file));
}

TEST_F(LocalFileSystemTest, ErrorsNameTheirPath) {
  std::string error;
  EXPECT_EQ(files_.ReadAll(files_.packagedPath() / "absent.json", error), std::nullopt);
  EXPECT_NE(error.find("absent.json"), std::string::npos) << error;
  // A regular file cannot hold a folder, so creating one beneath it has to fail.
  const fs::path blocker = files_.persistentDataPath() / "file";
  ASSERT_TRUE(files_.WriteAtomically(blocker, "x", error));
  EXPECT_FALSE(files_.CreateDirectories(blocker / "sub", error));
  EXPECT_FALSE(files_.Exists(blocker / "sub"));
}

// A child process rewrites the file without pause and is killed at an arbitrary point, twenty
// times over. Both contents are 1 MiB of a single letter, so a mixed or short file differs from
// both.
TEST_F(LocalFileSystemTest, AKilledWriterLeavesTheOldOrTheNewFile) {
  const fs::path target = files_.persistentDataPath() / "big.bin";
  const std::string a(1 << 20, 'a'), b(1 << 20, 'b');
  std::string error;
  ASSERT_TRUE(files_.WriteAtomically(target, a, error));
  // The fixed seed repeats the same write counts on each run, though the moment of the kill still
  // varies.
  std::mt19937 random(7);
  for (int round = 0; round < 20; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      // The child loops until it is killed, writing a on even turns and b on odd ones. It sends
      // one byte after each attempt so that the parent can count them.
      for (int i = 0;; ++i) {
        std::string ignored;
        files_.WriteAtomically(target, i % 2 ? b : a, ignored);
        const char done = 1;
        // _exit skips the exit handlers and the buffered output that the child copied from the
        // test process.
        if (::write(fds[1], &done, 1) != 1) ::_exit(1);
      }
    }
    ::close(fds[1]);
    const int writes = std::uniform_int_distribution<int>(1, 4)(random);
    // Each read blocks until the child reports a write. After 1 to 4 of them the kill is likely to
    // hit a later one in progress.
    for (int i = 0; i < writes; ++i) {
      char done;
      ASSERT_EQ(::read(fds[0], &done, 1), 1);
    }
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(fds[0]);
    // The child has been waited for by now, so nothing can change the file during this read.
    const auto content = files_.ReadAll(target, error);
    ASSERT_TRUE(content) << error;
    EXPECT_TRUE(*content == a || *content == b) << "round " << round << ": a mixed or short file";
  }
}

TEST(LocalFileSystemDefaultsTest, PersistentDataFollowsXdg) {
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because the pointer from getenv may no longer hold the old value after setenv.
  const std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  EXPECT_EQ(LocalFileSystem::DefaultPersistentDataPath(), fs::path("/xdg/data/lumora"));
  ::setenv("XDG_DATA_HOME", "relative/is/ignored", 1);
  // A relative value is ignored, as the XDG rules demand, so the result must not be built from it.
  EXPECT_NE(LocalFileSystem::DefaultPersistentDataPath(), fs::path("relative/is/ignored/lumora"));
  // Puts the environment back, keeping unset apart from empty, for tests that run later in this
  // process.
  if (old) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

}  // namespace
}  // namespace lumora::platform
