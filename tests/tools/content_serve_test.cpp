#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "tools/lumora-content/serve.h"

namespace lumora::content_tool {
namespace {

namespace fs = std::filesystem;

// The real lumora-content binary, started with a pipe on its standard output.
class Tool {
 public:
  explicit Tool(std::vector<std::string> args) {
    const fs::path binary = fs::read_symlink("/proc/self/exe").parent_path() / "lumora-content";
    args.insert(args.begin(), binary.string());
    int out[2];
    if (::pipe(out) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    out_ = ::fdopen(out[0], "r");
  }
  ~Tool() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_) std::fclose(out_);
  }
  // The next line it prints (blocks until it does, or until it exits).
  std::string Line() {
    char buffer[512];
    return out_ && std::fgets(buffer, sizeof buffer, out_) ? buffer : "";
  }
  int Signal(int signal) {
    ::kill(pid_, signal);
    return Wait();
  }
  int Wait() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    exited_ = true;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  FILE* out_ = nullptr;
  bool exited_ = false;
};

class ContentServeTest : public ::testing::Test {
 protected:
  ContentServeTest()
      : dir(fs::temp_directory_path() /
            ("lumora-serve-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir);
    fs::create_directories(dir / "remote" / "bundles");
    std::ofstream(dir / "remote" / "catalog.json") << R"({"format":1,"bundles":[],"entries":[]})";
    std::ofstream(dir / "remote" / "bundles" / "a.bundle") << "bundle bytes";
  }
  ~ContentServeTest() override { fs::remove_all(dir); }

  // The port from "serving DIR at http://127.0.0.1:PORT/".
  static int PortOf(const std::string& line) {
    std::smatch m;
    return std::regex_search(line, m, std::regex(R"(at http://127\.0\.0\.1:(\d+)/)"))
               ? std::stoi(m[1])
               : -1;
  }

  fs::path dir;
};

TEST_F(ContentServeTest, ServesAFolderOnLoopbackUntilTerminated) {
  Tool tool({"serve", (dir / "remote").string(), "--port", "0", "--counter-db",
             (dir / "counter.sqlite").string(), "--fault", "/bundles/*:status=503"});
  const int port = PortOf(tool.Line());
  ASSERT_GT(port, 0);

  httplib::Client client("127.0.0.1", port);
  auto catalog = client.Get("/catalog.json");
  ASSERT_TRUE(catalog);
  EXPECT_EQ(catalog->status, 200);
  EXPECT_EQ(catalog->body, R"({"format":1,"bundles":[],"entries":[]})");
  auto faulty = client.Get("/bundles/a.bundle");
  ASSERT_TRUE(faulty);
  EXPECT_EQ(faulty->status, 503);
  auto counter = client.Get("/counter/increment");
  ASSERT_TRUE(counter);
  EXPECT_EQ(counter->body, R"({"counter":1})");

  EXPECT_EQ(tool.Signal(SIGTERM), 0);
  EXPECT_EQ(tool.Line(), "stopped\n");
  EXPECT_TRUE(fs::exists(dir / "counter.sqlite"));
}

TEST_F(ContentServeTest, RefusesBadArguments) {
  const std::vector<std::vector<std::string>> cases = {
      {"serve"},
      {"serve", (dir / "remote").string(), "--port", "70000"},
      {"serve", (dir / "remote").string(), "--fault", "nocolon"},
      {"serve", (dir / "remote").string(), "--verbose"},
      {"serve", (dir / "remote").string(), "--port"},
  };
  for (const auto& args : cases) {
    Tool tool(args);
    EXPECT_EQ(tool.Wait(), 2) << ::testing::PrintToString(args);
  }
  Tool missing({"serve", (dir / "nowhere").string()});
  EXPECT_EQ(missing.Wait(), 1);
}

TEST(LoopbackAddressTest, OnlyLoopbackNumbersCount) {
  const std::pair<const char*, bool> cases[] = {
      {"127.0.0.1", true}, {"127.1.2.3", true},         {"::1", true},        {"0.0.0.0", false},
      {"::", false},       {"10.0.0.1", false},         {"localhost", false}, {"128.0.0.1", false},
      {"", false},         {"::ffff:127.0.0.1", false},
  };
  for (const auto& [address, loopback] : cases) {
    EXPECT_EQ(IsLoopbackAddress(address), loopback) << address;
  }
}

}  // namespace
}  // namespace lumora::content_tool
