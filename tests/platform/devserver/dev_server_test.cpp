/*
 * Runs the development server on a real local port and talks to it with an HTTP client. The
 * fixture lays out a folder to serve with a secret file beside it, and hands out options that name
 * the same folder and counter database each time. A server has to be started before its port is
 * used for a client.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>

#include "platform/devserver/dev_server.h"

namespace lumora::platform {
namespace {

namespace fs = std::filesystem;

class DevServerTest : public ::testing::Test {
 protected:
  DevServerTest()
      : dir(fs::temp_directory_path() /
            ("lumora-dev-" + std::to_string(::getpid()) + "-" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    fs::remove_all(dir);
    fs::create_directories(dir / "remote" / "bundles");
    std::ofstream(dir / "remote" / "catalog.json") << R"({"bundles":[],"entries":[]})";
    std::ofstream(dir / "remote" / "bundles" / "a.bundle", std::ios::binary)
        << std::string(1000, 'x');
    std::ofstream(dir / "secret.txt") << "outside the served folder";
  }
  ~DevServerTest() override { fs::remove_all(dir); }

  // Two servers made from these options share the counter file, which the restart test depends on.
  DevServer::Options Options() {
    DevServer::Options o;
    o.root = dir / "remote";
    o.counterDatabase = dir / "counter.sqlite";
    return o;
  }

  fs::path dir;
};

TEST_F(DevServerTest, ServesTheFolderAndNothingOutsideIt) {
  DevServer server(Options());
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  httplib::Client client("127.0.0.1", server.port());
  auto catalog = client.Get("/catalog.json");
  ASSERT_TRUE(catalog);
  EXPECT_EQ(catalog->status, 200);
  EXPECT_EQ(catalog->body, R"({"bundles":[],"entries":[]})");
  EXPECT_EQ(client.Get("/bundles/a.bundle")->body.size(), 1000u);
  EXPECT_EQ(client.Get("/missing.json")->status, 404);
  EXPECT_EQ(client.Get("/../secret.txt")->status, 404);
  // Decoded, this is /bundles/../../secret.txt: the first step up reaches the served folder, the
  // second leaves it for the place where the file really lies.
  EXPECT_EQ(client.Get("/bundles/%2e%2e/%2e%2e/secret.txt")->status, 404);
  // The secret's path also begins with /bundles/ but does not end in .bundle, so one request is
  // counted.
  EXPECT_EQ(server.RequestCount("/bundles/*.bundle"), 1u);
}

TEST_F(DevServerTest, CounterIncrementsAndSurvivesARestart) {
  {
    // The scope destroys the first server before the second one opens the same database.
    DevServer server(Options());
    std::string error;
    ASSERT_TRUE(server.Start(error)) << error;
    httplib::Client client("127.0.0.1", server.port());
    // The query is no part of the route, and reading leaves the count at 0. The two increments
    // below make it 2.
    EXPECT_EQ(client.Get("/counter?123.5")->body, R"({"counter":0})");
    client.Get("/counter/increment");
    EXPECT_EQ(client.Get("/counter/increment")->body, R"({"counter":2})");
  }
  DevServer again(Options());
  std::string error;
  ASSERT_TRUE(again.Start(error)) << error;
  httplib::Client client("127.0.0.1", again.port());
  EXPECT_EQ(client.Get("/counter")->body, R"({"counter":2})");
}

TEST_F(DevServerTest, InjectsFaultsByPathPattern) {
  DevServer server(Options());
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  httplib::Client client("127.0.0.1", server.port());

  server.SetFaults({{"/catalog.json", 500}});
  EXPECT_EQ(client.Get("/catalog.json")->status, 500);

  FaultRule truncate;
  ASSERT_TRUE(ParseFaultRule("/bundles/*:truncate=100", truncate, error)) << error;
  server.SetFaults({truncate});
  auto cut = client.Get("/bundles/a.bundle");
  // Either outcome is right: the client may report an error because the body is shorter than
  // announced, or hand over the short body.
  EXPECT_TRUE(!cut || cut->body.size() < 1000u) << "a truncated body never arrives whole";

  FaultRule drop;
  ASSERT_TRUE(ParseFaultRule("/bundles/a.bundle:drop", drop, error)) << error;
  server.SetFaults({drop});
  EXPECT_FALSE(client.Get("/bundles/a.bundle"));

  // Each call replaces the whole set of rules, so an empty one ends the drop and the full 1000
  // bytes arrive again.
  server.SetFaults({});
  EXPECT_EQ(client.Get("/bundles/a.bundle")->body.size(), 1000u);
}

TEST_F(DevServerTest, AfterStopNothingListensAndItCanStartAgain) {
  DevServer server(Options());
  std::string error;
  ASSERT_TRUE(server.Start(error)) << error;
  // Read before Stop, so that the client below tries the port that was really in use.
  const int port = server.port();
  server.Stop();
  httplib::Client client("127.0.0.1", port);
  // Bounds the wait at two seconds should something still accept the connection.
  client.set_connection_timeout(2, 0);
  client.set_read_timeout(2, 0);
  EXPECT_FALSE(client.Get("/catalog.json")) << "refused, not left waiting";
  ASSERT_TRUE(server.Start(error)) << error;
  // Asks for the port again, since the restart need not get the old one.
  httplib::Client again("127.0.0.1", server.port());
  EXPECT_EQ(again.Get("/catalog.json")->status, 200);
}

TEST(FaultRuleTest, ParsesTheFlagForm) {
  FaultRule rule;
  std::string error;
  // The pattern stands before the colon, and the actions after it are separated by commas.
  ASSERT_TRUE(ParseFaultRule("/b/*.bundle:status=503,delay=20", rule, error)) << error;
  EXPECT_EQ(rule.pattern, "/b/*.bundle");
  EXPECT_EQ(rule.status, 503);
  EXPECT_EQ(rule.delayMs, 20);
  EXPECT_FALSE(ParseFaultRule("nocolon", rule, error));
  EXPECT_FALSE(ParseFaultRule("/x:status=abc", rule, error));
  EXPECT_FALSE(ParseFaultRule("/x:bogus=1", rule, error));
  EXPECT_TRUE(MatchesPattern("/b/*.bundle", "/b/x-1.bundle"));
  EXPECT_FALSE(MatchesPattern("/b/*.bundle", "/b/x.json"));
  // A star also matches no characters at all.
  EXPECT_TRUE(MatchesPattern("*", ""));
}

}  // namespace
}  // namespace lumora::platform
