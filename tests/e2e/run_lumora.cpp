/*
 * Starts the executable with pipes on its three standard streams, collects both outputs until they
 * close or the time runs out, and returns them with the exit code and peak memory. The helpers
 * below make temporary folders, which one shared list removes when the test program ends.
 * RunSession joins the two: it writes the script to such a folder and passes its path to
 * RunLumora.
 */
#include "run_lumora.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

extern char** environ;

namespace lumora::testing {

ProcessResult RunLumora(const std::vector<std::string>& args, const std::string& input,
                        int timeoutSeconds, const std::string& workingDirectory) {
  int in[2], out[2], err[2];
  // Close-on-exec keeps the child from inheriting the original pipe ends; only the copies made
  // onto 0, 1 and 2 survive. Otherwise the child would hold the writing end of its own stdin and
  // never see it end.
  if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_adddup2(&actions, err[1], 2);
  if (!workingDirectory.empty())
    posix_spawn_file_actions_addchdir_np(&actions, workingDirectory.c_str());
  std::vector<std::string> argv{LUMORA_EXECUTABLE};
  argv.insert(argv.end(), args.begin(), args.end());
  std::vector<char*> cargs;
  for (auto& a : argv) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, LUMORA_EXECUTABLE, &actions, nullptr, cargs.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copies. If the parent kept these writing ends open, reading would never
  // reach the end of the output.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  ProcessResult result;
  if (spawned != 0) return result;
  if (!input.empty()) (void)!write(in[1], input.data(), input.size());
  close(in[1]);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  bool killed = false;
  // Both streams are drained together, because a child blocked on a full stderr pipe would never
  // finish the stdout being waited for.
  while (open > 0) {
    // Worked out afresh each round, so the limit covers the whole run and output does not extend
    // it.
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      kill(pid, SIGKILL);
      killed = true;
      break;
    }
    if (poll(fds, 2, static_cast<int>(left.count())) <= 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(n));
      } else {
        close(fds[i].fd);
        // poll ignores a negative descriptor, so the other stream can go on alone.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this one child, whereas getrusage would give the largest of all
  // children so far. On Linux the peak is in kB.
  wait4(pid, &status, 0, &usage);
  result.peakRssKb = usage.ru_maxrss;
  // An exit with status 3 gives 3; a timeout or death by a signal gives -1.
  result.exitCode = !killed && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

namespace {

// The folders this test program made, removed when it ends (a run makes hundreds of them, with
// whole data folders inside); LUMORA_KEEP_TEST_FILES=1 keeps them for a look after a failure.
class TempFolders {
 public:
  ~TempFolders() {
    const char* keep = std::getenv("LUMORA_KEEP_TEST_FILES");
    if (keep && std::string_view(keep) == "1") return;
    // Taking an error code keeps a folder that cannot be removed from throwing out of the
    // destructor.
    std::error_code ignored;
    for (const auto& dir : made_) std::filesystem::remove_all(dir, ignored);
  }
  void Add(std::filesystem::path dir) { made_.push_back(std::move(dir)); }

 private:
  std::vector<std::filesystem::path> made_;
};

TempFolders& Made() {
  // Built on first use and destroyed at normal program exit, which is when the folders go.
  static TempFolders folders;
  return folders;
}

}  // namespace

std::string WriteTempFile(const std::string& name, const std::string& text) {
  // mkdtemp writes the chosen name over the X's, so this must be a writable array. Equal file
  // names never collide, as each call gets its own folder.
  char pattern[] = "/tmp/lumora-e2e-XXXXXX";
  const std::filesystem::path dir = mkdtemp(pattern);
  Made().Add(dir);
  // The stream is a temporary, so the file is closed before its path is returned.
  std::ofstream(dir / name) << text;
  return (dir / name).string();
}

// The path is not created here, but it lies in a listed folder, so whatever a run puts there is
// removed too.
std::string NewDataDir() { return WriteTempFile("unused", "") + ".d"; }

ProcessResult RunSession(const std::string& data, const std::string& script,
                         const std::vector<std::string>& extra) {
  std::vector<std::string> args = {"--headless", "--data-dir", data, "--script",
                                   WriteTempFile("session.txt", script)};
  args.insert(args.end(), extra.begin(), extra.end());
  return RunLumora(args);
}

}  // namespace lumora::testing
