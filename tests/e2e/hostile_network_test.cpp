// The executable against a hostile content server, a damaged data folder and a hostile host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "run_lumora.h"
#include "support/hostile_server.h"

namespace lumora::testing {
namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;
using Tail = HostileServer::Tail;

// The built remote folder on a hostile server, each bundle answered by `bundle(its bytes)`.
void ServeBuiltContent(HostileServer& server,
                       const std::function<HostileServer::Reply(const std::string&)>& bundle) {
  // A file's URL is its path below `remote` with forward slashes, so `remote/bundles/a` is
  // answered at `/bundles/a`. Everything outside `/bundles/` is served intact, which confines the
  // misbehaviour to the bundle downloads.
  const fs::path remote = fs::path(LUMORA_BUILT_CONTENT_DIR) / "remote";
  for (const auto& e : fs::recursive_directory_iterator(remote)) {
    if (!e.is_regular_file()) continue;
    const std::string path = "/" + fs::relative(e.path(), remote).generic_string();
    std::ifstream in(e.path(), std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    server.Set(path,
               path.starts_with("/bundles/") ? bundle(bytes) : HostileServer::Ok(std::move(bytes)));
  }
}

// Without a script the frame count is what ends the run. The settings argument is left out
// altogether when no file is given.
std::vector<std::string> Args(const std::string& data, const HostileServer& server,
                              const std::string& settings = "") {
  std::vector<std::string> args = {"--headless", "--language", "en",        "--frames",     "1500",
                                   "--data-dir", data,         "--content", server.Url("/")};
  if (!settings.empty()) args.insert(args.end(), {"--settings", settings});
  return args;
}

// The sanitizers' shadow memory raises every run's resident memory; there the bound is on what
// the endless body adds to a run whose bundles fail at once.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMORA_SANITIZED 1
#endif
#endif

TEST(HostileNetworkTest, AnEndlessBundleFailsAtItsAnnouncedSizeWithMemoryBounded) {
  // Only a name inside a fresh temporary folder; nothing exists there yet, so the run begins as a
  // first launch.
  const std::string data = WriteTempFile("unused", "") + ".d";
  HostileServer missing;
  ServeBuiltContent(missing, [](const std::string&) {
    return HostileServer::Reply{"HTTP/1.1 404 Not Found\r\nContent-Length: 0", "", Tail::Close};
  });
  const auto baseline = RunLumora(Args(data, missing));
  // The second run must also start from nothing, or files kept by the first would make the two
  // memory figures incomparable.
  fs::remove_all(data);

  HostileServer server;
  ServeBuiltContent(server, [](const std::string&) {
    // With no Content-Length the reply never states its size, so the client can stop only by
    // counting the bytes against a limit it already holds.
    return HostileServer::Reply{"HTTP/1.1 200 OK\r\nConnection: close", "", Tail::Endless};
  });
  const auto run = RunLumora(Args(data, server));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err, HasSubstr("larger than its limit of"));
  // A result that was never filled in has a peak of 0, which would pass both upper bounds below
  // without measuring anything.
  EXPECT_GT(run.peakRssKb, 0);
  // The figures are in kB, so 64 * 1024 is 64 MiB.
  EXPECT_LT(run.peakRssKb - baseline.peakRssKb, 64 * 1024) << "kB more than a run without bodies";
#ifndef LUMORA_SANITIZED
  EXPECT_LT(run.peakRssKb, 100 * 1024) << "peak resident memory in kB";
#endif
  std::printf("peak RSS: %ld kB under an endless bundle body, %ld kB with no bundle bodies\n",
              run.peakRssKb, baseline.peakRssKb);
  fs::remove_all(data);
}

TEST(HostileNetworkTest, AStalledBundleFailsItsDownloadWithinTheSettingsTimeLimit) {
  HostileServer server;
  // The right length announced, a tenth of the bytes sent, the connection held.
  ServeBuiltContent(server, [](const std::string& bytes) {
    // For a bundle of 1,000,000 bytes the header promises 1,000,000 and 100,000 arrive. The client
    // sees a valid reply that simply stops, so only its low-speed limit can end the wait.
    return HostileServer::Reply{
        "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bytes.size()),
        bytes.substr(0, bytes.size() / 10), Tail::Stall};
  });
  const std::string data = WriteTempFile("unused", "") + ".d";
  const std::string settings = WriteTempFile(
      "settings.json", R"({"network":{"lowSpeedTimeMs":200,"lowSpeedBytesPerSecond":1000}})");
  const auto run = RunLumora(Args(data, server, settings));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The 200 bytes follow from the settings: 1000 bytes per second over 200 ms. Changing either
  // setting changes this text.
  EXPECT_THAT(run.err, HasSubstr("stalled: fewer than 200 bytes in 200 ms"));
  fs::remove_all(data);

  // The key lacks its `Ms` ending. An unknown setting must stop the launch with its full path
  // named, instead of being ignored and leaving the default in force.
  const std::string bad = WriteTempFile("settings.json", R"({"network":{"lowSpeedTime":1}})");
  const auto refused = RunLumora(Args(data, server, bad));
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_THAT(refused.err,
              HasSubstr("settings file " + bad + ": network.lowSpeedTime: unknown setting"));
  fs::remove_all(data);
}

TEST(HostileNetworkTest, DamagedPreferencesAreLoggedAsAnErrorNamingTheFileKeptAside) {
  const std::string data = WriteTempFile("unused", "") + ".d";
  // The folder has to exist first, since opening the stream creates the file but not its parent.
  fs::create_directories(data);
  // An SQLite database starts with a fixed header, so 5000 letters cannot be taken for one.
  std::ofstream(fs::path(data) / "preferences.sqlite") << std::string(5000, 'g');
  const auto run = RunLumora({"--headless", "--frames", "5", "--data-dir", data});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_THAT(run.err,
              HasSubstr("[error] preferences file " + data + "/preferences.sqlite was unreadable"));
  EXPECT_THAT(run.err, HasSubstr("kept it as " + data + "/preferences.sqlite.unreadable-1"));
  fs::remove_all(data);
}

TEST(HostileNetworkTest, HostMessagesReachTheLogWithoutTerminalControlCharacters) {
  const std::string data = WriteTempFile("unused", "") + ".d";
  // Sent once the bridge is up (the first frames have no bridge to take it).
  const std::string script =
      WriteTempFile("session.txt", "wait 0.5\nsend \x1b]0;owned\x07\x1b[2J{not json\nframes 2\n");
  const auto run =
      RunLumora({"--headless", "--frames", "300", "--data-dir", data, "--script", script});
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // The doubled backslashes look for the escapes as visible text, four characters each, while the
  // two checks below look for the raw bytes.
  EXPECT_THAT(run.err, HasSubstr("\\x1b]0;owned\\x07\\x1b[2J{not json"));
  EXPECT_THAT(run.err, Not(HasSubstr("\x1b")));
  EXPECT_THAT(run.err, Not(HasSubstr("\x07")));
  fs::remove_all(data);
}

}  // namespace
}  // namespace lumora::testing
