#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>

#include "../temp_dir.h"
#include "platform/prefs/sqlite_preferences.h"

namespace lumora::platform {
namespace {

// Everything one save writes for step n, so a reader can tell whether a stored state is whole.
std::string TextFor(int n) { return "step " + std::to_string(n) + std::string(n % 997, 'x'); }

void WriteStep(SqlitePreferences& prefs, int n) {
  prefs.SetInt("count", n);
  prefs.SetString("text", TextFor(n));
  prefs.SetFloat("half", static_cast<float>(n) / 2.0f);
  if (n % 2) {
    prefs.SetInt("odd", n);
  } else {
    prefs.DeleteKey("odd");
  }
}

// The child: continues from what is stored, saving step after step and telling the parent
// each step that Save() reported done, until it is killed.
[[noreturn]] void SaveForever(const std::filesystem::path& file, int ackFd) {
  std::string error;
  auto prefs = SqlitePreferences::Open(file, error);
  if (!prefs) ::_exit(2);
  for (int n = prefs->GetInt("count") + 1;; ++n) {
    WriteStep(*prefs, n);
    if (!prefs->Save()) ::_exit(3);
    const std::int32_t ack = n;
    if (::write(ackFd, &ack, sizeof ack) != sizeof ack) ::_exit(4);
  }
}

TEST(PreferencesKillTest, AKilledWriterLosesNoSavedValueAndLeavesNoHalfWrittenOne) {
  testing::TempDir dir;
  const auto file = dir.path() / "preferences.sqlite";
  std::mt19937 random(20260601);
  int highestAcknowledged = 0;

  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(pipeFds[0]);
      SaveForever(file, pipeFds[1]);
    }
    ::close(pipeFds[1]);

    // Let it get a random number of saves done, then kill it wherever it is: in the middle of
    // the next save's statements, its commit, or between saves.
    const int saves = std::uniform_int_distribution<int>(1, 12)(random);
    for (int i = 0; i < saves; ++i) {
      std::int32_t ack = 0;
      ASSERT_EQ(::read(pipeFds[0], &ack, sizeof ack), static_cast<ssize_t>(sizeof ack))
          << "the writer stopped on its own";
      highestAcknowledged = ack;
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "status " << status;

    std::string error;
    auto prefs = SqlitePreferences::Open(file, error);
    ASSERT_TRUE(prefs) << error;
    EXPECT_TRUE(prefs->recovery().empty()) << prefs->recovery();
    const int n = prefs->GetInt("count");
    ASSERT_GE(n, highestAcknowledged) << "a save that had returned was lost";
    EXPECT_EQ(prefs->GetString("text"), TextFor(n));
    EXPECT_EQ(prefs->GetFloat("half"), static_cast<float>(n) / 2.0f);
    EXPECT_EQ(prefs->HasKey("odd"), n % 2 == 1);
    if (n % 2) {
      EXPECT_EQ(prefs->GetInt("odd"), n);
    }
  }
  EXPECT_GT(highestAcknowledged, 40);
}

}  // namespace
}  // namespace lumora::platform
