/*
 * Runs CurlWebRequests against servers on the loopback interface and against file URLs, then
 * checks what each finished request reports and which files it leaves behind. Get only queues a
 * request, and the transfer advances and completes while the test polls, so nearly every test
 * starts its requests and then pumps them through PollUntilDone. The fixture's tests use ordinary
 * routes plus a gate that holds one body half sent, while the later tests build their own servers
 * and clients, some with very short limits. Routes must be set before a loopback server starts,
 * and the gate must open before that server stops.
 */
#include "platform/web/curl_web_requests.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <netinet/in.h>
#include <fstream>
#include <string>
#include <vector>

#include "../temp_dir.h"
#include "engine/services/files.h"
#include "loopback_server.h"
#include "support/hostile_server.h"

namespace lumora::platform {
namespace {

using engine::WebRequest;
using namespace std::chrono_literals;

// Polls (waiting on the sockets in between, never sleeping) until the request is done.
bool PollUntilDone(CurlWebRequests& web, const WebRequest& request) {
  // The round count bounds the wait: 400 rounds of 50 ms come to 20 seconds, so a request that
  // never finishes fails its test instead of hanging the run.
  for (int i = 0; i < 400 && !request.isDone(); ++i) {
    web.WaitForActivity(50ms);
    web.Poll();
  }
  // False means the rounds ran out. Callers assert on it, so the checks that follow read a
  // finished request.
  return request.isDone();
}

// A port nothing listens on: bound, never listened on, then closed.
int DeadPort() {
  // The descriptor has to stay open until getsockname has read the port back.
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  // The port stays zero from the braces above, which asks the kernel to pick a free one.
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(fd);
  // The kernel stores the port in network byte order, while the URL needs the host's number.
  return ntohs(addr.sin_port);
}

// Gives each test its own server, gate and client, so an offline switch or a leftover request in
// one test can't reach the next.
class WebFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& s = server_.server();
    s.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("{\"counter\":41}", "application/json");
    });
    s.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such thing", "text/plain");
    });
    s.Get("/broken", [](const httplib::Request&, httplib::Response& res) {
      res.status = 500;
      res.set_content("server fell over", "text/plain");
    });
    s.Get("/short", [](const httplib::Request&, httplib::Response& res) {
      // Promises 100 bytes, sends 40, hangs up.
      res.set_content_provider(100, "application/octet-stream",
                               [](std::size_t, std::size_t, httplib::DataSink& sink) {
                                 // Returning false below tells httplib to give up on the body,
                                 // which closes the connection 60 bytes short of the announced
                                 // length.
                                 sink.write(std::string(40, 'a').data(), 40);
                                 return false;
                               });
    });
    // Announces 20 bytes and sends them in two calls: the one at offset 0 writes 10 at once, the
    // one at offset 10 waits at the gate. Until a test opens it, the client sits at exactly half.
    s.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content_provider(20, "text/plain",
                               [this](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                 if (offset == 0) {
                                   sink.write("first half", 10);
                                 } else {
                                   // Blocks the server's worker thread only; the test's thread
                                   // goes on polling.
                                   gate_.Wait();
                                   sink.write("other half", 10);
                                 }
                                 return true;
                               });
    });
    // A redirect that leaves HTTP for a local file. The client must not follow it, so the fault
    // table expects the 302 itself with a network error and no body.
    s.Get("/redirect-to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    s.Get("/redirect",
          [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/ok"); });
    // Comes after the routes, because handlers must not be added while the server is answering.
    server_.Start();
  }
  void TearDown() override {
    // Must come before Stop: a /slow handler still waiting at the gate would keep the server's
    // thread from ending, and Stop joins that thread.
    gate_.Open();
    server_.Stop();
  }

  testing::LoopbackServer server_;
  testing::Gate gate_;
  CurlWebRequests web_;
};

// Separates the two ways to fail. An HTTP error status is still an answer, so it keeps its body
// and isn't a network error; a broken transfer is one, even when a 200 came first, as with /short,
// which also keeps the 40 bytes that arrived.
TEST_F(WebFaultsTest, FaultTable) {
  struct Case {
    std::string url;
    // Zero when no HTTP response was received at all.
    long status;
    bool networkError;
    bool succeeded;
    std::string body;
    // Empty when the wording doesn't matter; a failed request must still have some error text.
    std::string errorFragment;
  };
  const std::vector<Case> cases = {
      {server_.Url("/ok"), 200, false, true, "{\"counter\":41}", ""},
      {server_.Url("/redirect"), 200, false, true, "{\"counter\":41}", ""},
      {server_.Url("/missing"), 404, false, false, "no such thing", "404"},
      {server_.Url("/broken"), 500, false, false, "server fell over", "500"},
      {server_.Url("/short"), 200, true, false, std::string(40, 'a'), ""},
      {"http://127.0.0.1:" + std::to_string(DeadPort()) + "/ok", 0, true, false, "", ""},
      {server_.Url("/redirect-to-file"), 302, true, false, "", ""},
      {"ftp://127.0.0.1/file", 0, true, false, "", ""},
      {"not a url at all", 0, true, false, "", ""},
  };
  // All at once: the multi interface runs them side by side.
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (const auto& c : cases) requests.push_back(web_.Get(c.url));
  // Even the malformed URL and the unsupported scheme count as active here, since Get reports no
  // failure itself.
  EXPECT_EQ(web_.activeCount(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const WebRequest& r = *requests[i];
    SCOPED_TRACE(c.url);
    // Each poll advances all the transfers, so later rows are often done already and this returns
    // at once.
    ASSERT_TRUE(PollUntilDone(web_, r));
    EXPECT_EQ(r.responseCode(), c.status);
    EXPECT_EQ(r.isNetworkError(), c.networkError);
    EXPECT_EQ(r.succeeded(), c.succeeded);
    EXPECT_EQ(r.body(), c.body);
    // Holds in both directions: a success has no error text and a failure always has some.
    EXPECT_EQ(r.error().empty(), c.succeeded) << r.error();
    if (!c.errorFragment.empty()) {
      EXPECT_NE(r.error().find(c.errorFragment), std::string::npos) << r.error();
    }
  }
  EXPECT_EQ(web_.activeCount(), 0u);
}

TEST_F(WebFaultsTest, ASlowBodyIsAwaitedWithoutBlocking) {
  const auto request = web_.Get(server_.Url("/slow"));
  // The first half arrives; the request is still running and the poll returns each time.
  for (int i = 0; i < 400 && request->downloadedBytes() < 10; ++i) {
    web_.WaitForActivity(50ms);
    web_.Poll();
  }
  // The body can be read while the transfer is still running.
  ASSERT_EQ(request->body(), "first half");
  EXPECT_FALSE(request->isDone());
  // 10 of the 20 announced bytes.
  EXPECT_NEAR(request->downloadProgress(), 0.5f, 1e-6);
  // The gate is still closed, so this poll has nothing to read and must return without finishing
  // the request.
  web_.Poll();
  EXPECT_FALSE(request->isDone());

  gate_.Open();
  ASSERT_TRUE(PollUntilDone(web_, *request));
  EXPECT_TRUE(request->succeeded()) << request->error();
  EXPECT_EQ(request->text(), "first halfother half");
  EXPECT_EQ(request->downloadProgress(), 1.0f);
}

// Going offline has to end a transfer that is halfway and refuse new ones, file URLs included, and
// going back online has to make the same client usable again.
TEST_F(WebFaultsTest, OfflineCutsRunningTransfersAndFailsEveryNewOneWhateverItsScheme) {
  testing::TempDir dir;
  const auto file = dir.path() / "bundle.bin";
  std::ofstream(file, std::ios::binary) << "bundle bytes";
  // The path in the second argument sends the body to that file instead of to memory.
  const auto running = web_.Get(server_.Url("/slow"), {0, dir.path() / "slow.part"});
  // Waits for the first half, so the cut meets a transfer that has already received data for its
  // file.
  for (int i = 0; i < 400 && running->downloadedBytes() < 10; ++i) {
    web_.WaitForActivity(50ms);
    web_.Poll();
  }
  ASSERT_EQ(running->downloadedBytes(), 10u);

  web_.SetOffline(true);
  const std::vector<std::shared_ptr<WebRequest>> refused = {
      web_.Get(server_.Url("/ok")), web_.Get(engine::FileUrl(file)),
      web_.Get(engine::FileUrl(file), {0, dir.path() / "copy.bin"})};
  for (const auto& r : refused) EXPECT_FALSE(r->isDone()) << "fails in the poll, not in Get";
  // One poll has to be enough to finish all the refused requests; nothing here waits for a socket.
  web_.Poll();
  for (const auto& r : refused) {
    SCOPED_TRACE(r->url());
    ASSERT_TRUE(r->isDone());
    EXPECT_TRUE(r->isNetworkError());
    EXPECT_EQ(r->error(), "the network is offline");
    EXPECT_TRUE(r->body().empty());
  }
  ASSERT_TRUE(running->isDone());
  EXPECT_TRUE(running->isNetworkError());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "slow.part")) << "half a body is removed";
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "copy.bin"));
  EXPECT_EQ(web_.activeCount(), 0u);

  web_.SetOffline(false);
  const auto back = web_.Get(engine::FileUrl(file));
  ASSERT_TRUE(PollUntilDone(web_, *back));
  EXPECT_TRUE(back->succeeded()) << back->error();
  EXPECT_EQ(back->body(), "bundle bytes");
}

// Handlers added before completion run inside the poll in the order they were added; one added
// afterwards runs inside OnCompleted itself.
TEST_F(WebFaultsTest, CompletionHandlersRunOnceInThePollAndAtOnceWhenLate) {
  const auto request = web_.Get(server_.Url("/ok"));
  std::vector<std::string> calls;
  // The request started in this handler isn't kept by the test, so the client has to keep it alive
  // on its own.
  request->OnCompleted([&](WebRequest& r) {
    calls.push_back("first " + std::to_string(r.responseCode()));
    // A handler may start another request from inside the poll.
    web_.Get(server_.Url("/missing"));
  });
  request->OnCompleted([&](WebRequest&) { calls.push_back("second"); });
  ASSERT_TRUE(PollUntilDone(web_, *request));
  EXPECT_EQ(calls, (std::vector<std::string>{"first 200", "second"}));
  request->OnCompleted([&](WebRequest&) { calls.push_back("late"); });
  // No poll has happened since the handler was added, so it must have run already.
  EXPECT_EQ(calls.back(), "late");
  // The one still active is /missing, started by the first handler.
  EXPECT_EQ(web_.activeCount(), 1u);
  // These polls may finish /missing, but they must not run the first request's handlers again:
  // three calls stay three.
  for (int i = 0; i < 5; ++i) web_.Poll();
  EXPECT_EQ(calls.size(), 3u);
}

// Short limits, so a stall shows in a fifth of a second.
CurlWebRequests::Options Strict() {
  CurlWebRequests::Options o;
  // Over the 200 ms below this comes to 200 bytes, the figure the stall message quotes.
  o.limits.lowSpeedBytesPerSecond = 1000;
  o.limits.lowSpeedTime = 200ms;
  // 1048576 bytes, as the size error spells out.
  o.limits.maxBodyBytes = 1 << 20;
  return o;
}

// Covers each point where an answer can stop or overrun: before the head, inside it, in the body,
// and past the size limit. All the requests share one client, so the good ones also show that a
// failing neighbour doesn't disturb them.
TEST(WebHostileTest, StallsAndOversizeBodiesFailInsteadOfHangingOrFillingMemory) {
  using Tail = testing::HostileServer::Tail;
  testing::HostileServer server;
  // No length is announced, so only counting the bytes as they arrive can reveal that the body is
  // too large.
  server.Set("/endless", {"HTTP/1.1 200 OK\r\nConnection: close", "", Tail::Endless});
  server.Set("/endless-announced", {"HTTP/1.1 200 OK\r\nContent-Length: 2000\r\nConnection: close",
                                    std::string(2000, 'a'), Tail::Endless});
  server.Set("/huge-length", {"HTTP/1.1 200 OK\r\nContent-Length: 100000000", "", Tail::Endless});
  server.Set("/stalled-headers", {"", "", Tail::Stall});
  // The head breaks off inside a header name, so bytes have arrived but no complete response head.
  server.Set("/half-head", {"", "HTTP/1.1 200 OK\r\nContent-Len", Tail::Stall});
  // Delivers 100 of 1000 announced bytes and then goes quiet with the connection open.
  server.Set("/stalled-body", {"HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: keep-alive",
                               std::string(100, 'b'), Tail::Stall});
  server.Set("/ok", testing::HostileServer::Ok("fine"));

  struct Case {
    std::string path;
    std::string errorFragment;  // empty: succeeds
  };
  const std::vector<Case> cases = {
      {"/endless", "larger than its limit of 1048576 bytes"},
      // Bytes past the announced length are not part of the answer.
      {"/endless-announced", ""},
      {"/huge-length", "larger than its limit of 1048576 bytes"},
      {"/stalled-headers", "stalled: fewer than 200 bytes in 200 ms"},
      {"/half-head", "stalled"},
      {"/stalled-body", "stalled"},
      {"/ok", ""},
  };
  CurlWebRequests web(Strict());
  std::vector<std::shared_ptr<WebRequest>> requests;
  for (const auto& c : cases) requests.push_back(web.Get(server.Url(c.path)));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].path);
    const WebRequest& r = *requests[i];
    ASSERT_TRUE(PollUntilDone(web, r));
    EXPECT_EQ(r.succeeded(), cases[i].errorFragment.empty()) << r.error();
    // An empty fragment is found at position 0 in any string, so this only tests the rows that
    // expect a failure.
    EXPECT_NE(r.error().find(cases[i].errorFragment), std::string::npos) << r.error();
    // The limit applies to what is kept in memory, also for a request that failed by exceeding it.
    EXPECT_LE(r.body().size(), 1u << 20);
    if (!r.succeeded()) EXPECT_TRUE(r.isNetworkError());
  }
  // The announced length alone was enough to refuse that one.
  EXPECT_EQ(server.endlessBytesSent() < (64u << 20), true) << server.endlessBytesSent();
}

// The stall clock must not count time spent waiting for a connection. The seventh request gets one
// only after a stalled request has been ended, by which time it has itself received nothing for
// about the whole stall period.
TEST(WebHostileTest, ARequestQueuedForAConnectionIsNotTakenForAStalledOne) {
  testing::HostileServer server;
  server.Set("/stalled", {"", "", testing::HostileServer::Tail::Stall});
  server.Set("/ok", testing::HostileServer::Ok("fine"));
  CurlWebRequests web(Strict());
  // Six stalled requests take every connection to the host; the seventh waits its turn.
  std::vector<std::shared_ptr<WebRequest>> stalled;
  for (int i = 0; i < 6; ++i) stalled.push_back(web.Get(server.Url("/stalled")));
  const auto queued = web.Get(server.Url("/ok"));
  ASSERT_TRUE(PollUntilDone(web, *queued));
  EXPECT_TRUE(queued->succeeded()) << queued->error();
  for (const auto& r : stalled) {
    ASSERT_TRUE(PollUntilDone(web, *r));
    EXPECT_NE(r->error().find("stalled"), std::string::npos) << r->error();
  }
}

TEST(WebHostileTest, TheTotalTimeLimitEndsASlowRequest) {
  testing::HostileServer server;
  server.Set("/stalled", {"", "", testing::HostileServer::Tail::Stall});
  // Only the total limit is shortened. The stall limits keep their defaults, so the error has to
  // say "timed out" rather than "stalled".
  CurlWebRequests::Options o;
  o.limits.totalTimeout = 200ms;
  CurlWebRequests web(o);
  const auto request = web.Get(server.Url("/stalled"));
  ASSERT_TRUE(PollUntilDone(web, *request));
  EXPECT_TRUE(request->isNetworkError());
  EXPECT_NE(request->error().find("timed out"), std::string::npos) << request->error();
}

TEST(WebHostileTest, BodiesGoToTheirFileAndAFailedOneLeavesNone) {
  testing::TempDir dir;
  testing::HostileServer server;
  // Large, yet below the 1048576 bytes that Strict allows.
  server.Set("/ok", testing::HostileServer::Ok(std::string(300000, 'z')));
  server.Set("/stalled-body", {"HTTP/1.1 200 OK\r\nContent-Length: 1000", std::string(100, 'b'),
                               testing::HostileServer::Tail::Stall});
  CurlWebRequests web(Strict());
  const auto good = web.Get(server.Url("/ok"), {0, dir.path() / "good"});
  const auto bad = web.Get(server.Url("/stalled-body"), {0, dir.path() / "bad"});
  // The parent folders don't exist and aren't created for the caller; the request fails instead.
  const auto nowhere = web.Get(server.Url("/ok"), {0, dir.path() / "no" / "such" / "folder"});
  for (const auto* r : {good.get(), bad.get(), nowhere.get()}) ASSERT_TRUE(PollUntilDone(web, *r));

  EXPECT_TRUE(good->succeeded()) << good->error();
  // The bytes went to the file, so none are held in memory.
  EXPECT_TRUE(good->body().empty());
  std::ifstream in(dir.path() / "good", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), std::string(300000, 'z'));
  EXPECT_TRUE(bad->isNetworkError());
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "bad"));
  EXPECT_TRUE(nowhere->isNetworkError());
  EXPECT_NE(nowhere->error().find("cannot create"), std::string::npos) << nowhere->error();
  EXPECT_EQ(web.activeCount(), 0u);
}

TEST(WebFileTest, FileUrls) {
  testing::TempDir dir;
  // The space and the accented letter have to survive escaping in FileUrl and decoding in the
  // client.
  const auto file = dir.path() / "with space é.json";
  // Three bytes of byte-order mark and seven of JSON, which gives the 10 that body() reports
  // below.
  std::ofstream(file, std::ios::binary) << "\xEF\xBB\xBF{\"k\":1}";
  CurlWebRequests web;
  const auto found = web.Get(engine::FileUrl(file));
  const auto missing = web.Get(engine::FileUrl(dir.path() / "nope.json"));
  ASSERT_TRUE(PollUntilDone(web, *found));
  ASSERT_TRUE(PollUntilDone(web, *missing));
  EXPECT_TRUE(found->succeeded()) << found->error();
  // A file has no HTTP status, so success can't be judged by the response code alone.
  EXPECT_EQ(found->responseCode(), 0);
  EXPECT_EQ(found->body().size(), 10u);
  EXPECT_EQ(found->text(), "{\"k\":1}") << "text drops the byte-order mark";
  EXPECT_TRUE(missing->isNetworkError());
  EXPECT_FALSE(missing->error().empty());
}

// Two servers and two clients isolate one cause each: the misnamed case has a trusted issuer but
// the wrong name, and the unknown issuer case uses the good server with a client that wasn't given
// the test CA.
TEST(WebHttpsTest, VerifiesThePeerAndTheHostName) {
  const std::string certs = LUMORA_TEST_CERTS;
  testing::LoopbackServer good(certs + "/localhost.pem", certs + "/localhost.key");
  testing::LoopbackServer wrongName(certs + "/elsewhere.pem", certs + "/elsewhere.key");
  for (auto* s : {&good, &wrongName}) {
    s->server().Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("secure", "text/plain");
    });
    s->Start();
  }
  CurlWebRequests::Options withCa;
  withCa.caFile = certs + "/ca.pem";
  CurlWebRequests trusting(withCa);
  // Default options, without the test CA file.
  CurlWebRequests system;

  const auto ok = trusting.Get(good.Url("/ok", "https"));
  const auto misnamed = trusting.Get(wrongName.Url("/ok", "https"));
  const auto unknownIssuer = system.Get(good.Url("/ok", "https"));
  ASSERT_TRUE(PollUntilDone(trusting, *ok));
  ASSERT_TRUE(PollUntilDone(trusting, *misnamed));
  ASSERT_TRUE(PollUntilDone(system, *unknownIssuer));

  EXPECT_TRUE(ok->succeeded()) << ok->error();
  EXPECT_EQ(ok->body(), "secure");
  EXPECT_TRUE(misnamed->isNetworkError());
  EXPECT_NE(misnamed->error().find("host name"), std::string::npos) << misnamed->error();
  EXPECT_TRUE(unknownIssuer->isNetworkError());
  EXPECT_NE(unknownIssuer->error().find("certificate"), std::string::npos)
      << unknownIssuer->error();
}

}  // namespace
}  // namespace lumora::platform
