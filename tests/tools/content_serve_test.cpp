/*
 * Runs the lumora-content binary as a child process and checks its serve command from outside,
 * through HTTP, raw sockets, signals, exit codes and printed output. Tool owns the child and its
 * two pipes. The server prints its port in its first line and PortOf extracts it, so a test reads
 * that line before it connects. The fixtures build a fresh folder to serve, and Raw sends requests
 * that are slow, unfinished or oversized. The last test calls the address check directly, without
 * a process.
 */
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/syscall.h>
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

// The real lumora-content binary, started with pipes on its standard output and error.
class Tool {
 public:
  explicit Tool(std::vector<std::string> args) {
    const fs::path binary = fs::read_symlink("/proc/self/exe").parent_path() / "lumora-content";
    args.insert(args.begin(), binary.string());
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0) return;
    pid_ = ::fork();
    // The child moves the write ends onto descriptors 1 and 2 and drops the four originals. If
    // execv fails, _exit(127) leaves without running the exit handlers and stdio flushes inherited
    // from the test process.
    if (pid_ == 0) {
      ::dup2(out[1], STDOUT_FILENO);
      ::dup2(err[1], STDERR_FILENO);
      ::close(out[0]);
      ::close(out[1]);
      ::close(err[0]);
      ::close(err[1]);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    // The parent has just closed its copies of the write ends. Had it kept them, reads from these
    // streams would not reach end of file when the child exits.
    out_ = ::fdopen(out[0], "r");
    err_ = ::fdopen(err[0], "r");
  }
  // Kills only a child that Wait has not collected: once collected, its process id may belong to
  // another process. The waitpid leaves no zombie behind.
  ~Tool() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (out_) std::fclose(out_);
    if (err_) std::fclose(err_);
  }
  pid_t pid() const { return pid_; }
  // Everything it wrote to its standard error (blocks until it closes it, at exit).
  std::string Errors() {
    std::string text;
    char buffer[512];
    while (err_ && std::fgets(buffer, sizeof buffer, err_)) text += buffer;
    return text;
  }
  // Whether it exits within `ms` (waiting on a process descriptor, not sleeping).
  bool ExitsWithin(int ms) {
    // A process descriptor becomes readable when the process ends, and polling does not collect
    // its status, so Wait can still be called afterwards. If the descriptor cannot be opened, the
    // result is false.
    const int fd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    pollfd p{fd, POLLIN, 0};
    const bool exited = fd >= 0 && ::poll(&p, 1, ms) == 1;
    if (fd >= 0) ::close(fd);
    return exited;
  }
  // The peak resident memory of the running process, from /proc.
  long PeakRssKb() const {
    std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      // VmHWM is a high-water mark, so it does not fall when memory is given back. For "VmHWM:
      // 5120 kB", substr(6) drops the label, and stol skips the blanks and stops at the unit,
      // giving 5120.
      if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
  }
  // The next line it prints (blocks until it does, or until it exits).
  std::string Line() {
    char buffer[512];
    return out_ && std::fgets(buffer, sizeof buffer, out_) ? buffer : "";
  }
  // A process killed by the signal itself gives -1, so an expected 0 means that the server handled
  // the signal and exited normally.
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
  FILE* err_ = nullptr;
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
  // Port 0 asks the system for a free port, so the real one has to come from the printed line. The
  // fault pattern covers /bundles/, which is why a.bundle must answer 503 although the file
  // exists.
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
  // The pipe keeps what was written after the process is gone. This is the next line after the
  // address, so the requests above may add nothing to standard output.
  EXPECT_EQ(tool.Line(), "stopped\n");
  EXPECT_TRUE(fs::exists(dir / "counter.sqlite"));
}

TEST_F(ContentServeTest, RefusesBadArguments) {
  // Exit code 2 stands for a bad command line: no folder, a port above 65535, a fault without a
  // colon, an unknown option, an option without its value. A well-formed command whose folder does
  // not exist gives 1 instead.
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

// A raw connection to the server, for what an HTTP library would not send.
class Raw {
 public:
  explicit Raw(int port) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  }
  ~Raw() { ::close(fd_); }
  bool connected() const { return connected_; }
  // Sends as much as the server takes; false once it stops taking (closed, reset).
  bool Send(const std::string& bytes) {
    // MSG_NOSIGNAL makes a send to a closed peer return an error; otherwise SIGPIPE would end the
    // test process. A partial send counts as false too.
    return ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) ==
           static_cast<ssize_t>(bytes.size());
  }
  // What arrives until the server closes or `ms` pass without a byte.
  std::string Receive(int ms = 5000) {
    std::string in;
    char buffer[65536];
    for (;;) {
      pollfd p{fd_, POLLIN, 0};
      // The time limit covers one wait, so it starts afresh after each piece received. A timeout
      // leaves closed_ unset, while end of stream or a socket error sets it.
      if (::poll(&p, 1, ms) != 1) break;
      const ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) {
        closed_ = true;
        break;
      }
      in.append(buffer, static_cast<std::size_t>(n));
    }
    return in;
  }
  // Whether the server has closed the connection, waiting at most `ms`.
  bool ClosedWithin(int ms) {
    Receive(ms);
    return closed_;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
  bool closed_ = false;
};

class ServeHardeningTest : public ContentServeTest {
 protected:
  int StartServer(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = {"serve", (dir / "remote").string(), "--counter-db",
                                     (dir / "counter.sqlite").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    tool = std::make_unique<Tool>(args);
    return PortOf(tool->Line());
  }
  // Destroyed before the base fixture, so the server is gone by the time its folder is removed.
  std::unique_ptr<Tool> tool;
};

TEST_F(ServeHardeningTest, ServesRegularFilesInsideTheFolderOnly) {
  std::ofstream(dir / "secret.txt") << "outside";
  fs::create_symlink(dir / "secret.txt", dir / "remote" / "out.json");
  fs::create_symlink(dir / "remote" / "catalog.json", dir / "remote" / "in.json");
  fs::create_directory_symlink(dir, dir / "remote" / "up");
  // Opening a FIFO for reading normally blocks until something opens it for writing, and nothing
  // here does. The 5 s read timeout turns a server stuck on it into a failed request.
  ASSERT_EQ(::mkfifo((dir / "remote" / "pipe.json").c_str(), 0644), 0);
  const int port = StartServer();
  ASSERT_GT(port, 0);
  httplib::Client client("127.0.0.1", port);
  client.set_read_timeout(5, 0);
  // A link is judged by where it leads: in.json resolves to a file inside the folder and is
  // served, while out.json and up/ lead outside. The last three paths try to climb out with ..,
  // plain and percent-encoded.
  const std::pair<const char*, int> cases[] = {
      {"/catalog.json", 200},
      {"/in.json", 200},
      {"/out.json", 404},
      {"/up/secret.txt", 404},
      {"/pipe.json", 404},
      {"/bundles", 404},
      {"/../secret.txt", 404},
      {"/%2e%2e/secret.txt", 404},
      {"/bundles/%2e%2e/%2e%2e/secret.txt", 404},
  };
  for (const auto& [path, status] : cases) {
    auto res = client.Get(path);
    ASSERT_TRUE(res) << path;
    EXPECT_EQ(res->status, status) << path;
    EXPECT_EQ(res->body.find("outside"), std::string::npos) << path;
  }
  // The FIFO held no worker: the server still answers.
  EXPECT_EQ(client.Get("/bundles/a.bundle")->body, "bundle bytes");
}

TEST_F(ServeHardeningTest, DrippingConnectionsAreCutAtTheirDeadlineAndDoNotStarveOthers) {
  const int port = StartServer({"--request-timeout", "300", "--max-connections", "16"});
  ASSERT_GT(port, 0);
  std::vector<std::unique_ptr<Raw>> drips;
  for (int i = 0; i < 40; ++i) drips.push_back(std::make_unique<Raw>(port));
  // A byte every 50 ms keeps each connection busy, never finishing its head; a bounded run.
  std::size_t open = drips.size();
  for (int round = 0; round < 100 && open > 0; ++round) {
    open = 0;
    for (auto& d : drips) {
      // Counts the connections that still take bytes in this round. ClosedWithin(0) looks without
      // waiting and comes before the send, because a first send after the peer has closed can
      // still succeed.
      if (d->connected() && !d->ClosedWithin(0) && d->Send("G")) ++open;
    }
    // poll ignores a negative descriptor, so this is a plain 50 ms pause.
    pollfd none{-1, 0, 0};
    ::poll(&none, 1, 50);
  }
  EXPECT_EQ(open, 0u) << "every dripping connection was closed";
  httplib::Client client("127.0.0.1", port);
  auto res = client.Get("/catalog.json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
}

TEST_F(ServeHardeningTest, StopsPromptlyWhileConnectionsAreHeld) {
  // The 60 s request timeout is far beyond the 3 s allowed for the exit, so the held requests
  // timing out cannot be what lets the server stop.
  const int port = StartServer({"--request-timeout", "60000"});
  ASSERT_GT(port, 0);
  std::vector<std::unique_ptr<Raw>> held;
  for (int i = 0; i < 10; ++i) {
    held.push_back(std::make_unique<Raw>(port));
    held.back()->Send("GET /catalog.json HTTP/1.1\r\nHost: x\r\n");  // never finished
  }
  ::kill(tool->pid(), SIGTERM);
  EXPECT_TRUE(tool->ExitsWithin(3000));
  EXPECT_EQ(tool->Wait(), 0);
}

TEST_F(ServeHardeningTest, RangesHeadersAndHeadsAreCapped) {
  std::ofstream(dir / "remote" / "big.bin", std::ios::binary) << std::string(100000, 'r');
  const int port = StartServer();
  ASSERT_GT(port, 0);
  // Uses a fresh connection for each request. With "Connection: close" in the head, Receive can
  // end at the server's close rather than after 5 s of silence.
  auto ask = [&](const std::string& head) {
    Raw raw(port);
    raw.Send(head);
    return raw.Receive();
  };
  // The bound is on what the floods add: a sanitizer build's shadow memory alone raises the
  // resident memory of a server at rest by tens of megabytes.
  const long startKb = tool->PeakRssKb();
  // Each part the whole file: 2,000 of them once made a 200 MB reply of a 100 kB file.
  std::string many = "bytes=0-";
  // The finished value has 8 + 1999 * 3 = 6005 bytes, below the 16 KiB named further down, so the
  // refusal concerns the number of ranges and not the size of the head.
  for (int i = 1; i < 2000; ++i) many += ",0-";
  // Several ranges come back as multipart. The suffix -3 means the last three of 100000 bytes,
  // hence 99997-99999.
  const std::string fewRanges =
      ask("GET /big.bin HTTP/1.1\r\nRange: bytes=0-1,10-12,-3\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(fewRanges.rfind("HTTP/1.1 206", 0), 0u) << fewRanges.substr(0, 200);
  EXPECT_NE(fewRanges.find("multipart/byteranges"), std::string::npos);
  EXPECT_NE(fewRanges.find("Content-Range: bytes 99997-99999/100000"), std::string::npos);
  const std::string oneRange =
      ask("GET /big.bin HTTP/1.1\r\nRange: bytes=5-9\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(oneRange.rfind("HTTP/1.1 206", 0), 0u);
  EXPECT_EQ(oneRange.substr(oneRange.size() - 5), "rrrrr");
  const std::string tooMany =
      ask("GET /big.bin HTTP/1.1\r\nRange: " + many + "\r\nConnection: close\r\n\r\n");
  EXPECT_EQ(tooMany.rfind("HTTP/1.1 416", 0), 0u) << tooMany.substr(0, 200);
  EXPECT_LT(tooMany.size(), 1000u);

  std::string headers;
  // X-0 to X-99 take under 1 kB in all, so it is their count that draws the 431.
  for (int i = 0; i < 100; ++i) headers += "X-" + std::to_string(i) + ": y\r\n";
  const std::string manyHeaders = ask("GET /big.bin HTTP/1.1\r\n" + headers + "\r\n");
  EXPECT_EQ(manyHeaders.rfind("HTTP/1.1 431", 0), 0u) << manyHeaders.substr(0, 200);
  {
    // 100,000 headers: the server answers and hangs up after the first 16 KiB.
    Raw raw(port);
    raw.Send("GET /big.bin HTTP/1.1\r\n");
    const std::string block(64 * 1024, 'h');
    bool taken = true;
    for (int i = 0; i < 20 && taken; ++i) taken = raw.Send("X-" + block + ": y\r\n");
    const std::string answer = raw.Receive();
    // An empty answer is accepted because closing a socket with unread input can reset the
    // connection and lose the reply on its way.
    EXPECT_TRUE(answer.empty() || answer.rfind("HTTP/1.1 431", 0) == 0) << answer.substr(0, 200);
  }
  const long peakKb = tool->PeakRssKb();
  // PeakRssKb gives -1 when it finds no value, which would slip under the bound below; that bound,
  // 64 * 1024 kB, is 64 MB.
  EXPECT_GT(peakKb, 0);
  EXPECT_LT(peakKb - startKb, 64 * 1024) << "peak resident memory the floods added";
  std::printf("dev server peak RSS after range and header floods: %ld kB\n", peakKb);

  // HEAD answers the headers of GET and counts nothing; POST is refused.
  const std::string head = ask("HEAD /big.bin HTTP/1.1\r\nConnection: close\r\n\r\n");
  EXPECT_NE(head.find("Content-Length: 100000"), std::string::npos);
  EXPECT_EQ(head.find("rrrr"), std::string::npos);
  EXPECT_EQ(ask("POST /big.bin HTTP/1.1\r\nContent-Length: 0\r\n\r\n").rfind("HTTP/1.1 405", 0),
            0u);
}

TEST_F(ServeHardeningTest, APortInUseIsRefusedWithAClearError) {
  const int port = StartServer();
  ASSERT_GT(port, 0);
  Tool second({"serve", (dir / "remote").string(), "--port", std::to_string(port)});
  EXPECT_EQ(second.Wait(), 1);
  // Errors can be read after Wait: the short message stays in the pipe, and the child's exit ends
  // the stream.
  EXPECT_NE(second.Errors().find("127.0.0.1:" + std::to_string(port) + ": the port is in use"),
            std::string::npos);
}

TEST_F(ServeHardeningTest, TheCounterDatabaseIsCheckedAtStartAndFailuresAreServerErrors) {
  // Covers a file that is no database, a folder, and a path whose parent folder is absent, which
  // SQLite does not create. Opening alone does not read a file's content, so the garbage shows
  // only once the database is used.
  std::ofstream(dir / "garbage.sqlite") << std::string(4096, 'g');
  fs::create_directories(dir / "a-folder");
  for (const fs::path& bad :
       {dir / "garbage.sqlite", dir / "a-folder", dir / "no" / "such" / "x.sqlite"}) {
    Tool t({"serve", (dir / "remote").string(), "--counter-db", bad.string()});
    EXPECT_EQ(t.Wait(), 1) << bad;
    const std::string errors = t.Errors();
    EXPECT_NE(errors.find("cannot use the counter database " + bad.string()), std::string::npos)
        << errors;
  }

  const int port = StartServer();
  ASSERT_GT(port, 0);
  httplib::Client client("127.0.0.1", port);
  EXPECT_EQ(client.Get("/counter/increment")->body, R"({"counter":1})");
  auto head = client.Head("/counter/increment");
  ASSERT_TRUE(head);
  EXPECT_EQ(head->status, 405);
  EXPECT_EQ(client.Get("/counter")->body, R"({"counter":1})") << "HEAD counted nothing";

  // The table goes away under the server: its answers are errors, not a made-up count.
  sqlite3* db = nullptr;
  // A second connection to the file the server is using; the DROP succeeds only if the server
  // holds no lock on it between requests.
  ASSERT_EQ(sqlite3_open((dir / "counter.sqlite").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "DROP TABLE counter;", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  httplib::Client after("127.0.0.1", port);
  auto failed = after.Get("/counter/increment");
  ASSERT_TRUE(failed);
  EXPECT_EQ(failed->status, 500);
  EXPECT_EQ(failed->body.find("\"counter\""), std::string::npos);
}

// The whole 127 block counts, and so does ::1. The wildcard addresses do not, nor do the name
// localhost and the IPv4-mapped form of a loopback address.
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
