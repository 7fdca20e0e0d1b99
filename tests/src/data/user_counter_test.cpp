/*
 * Runs UserCounter against a fake web client and a hand-set clock, so a reply arrives when a test
 * supplies it and not before. The fixture registers both services in a world, gives the counter
 * its URLs and runs one frame. A typical test then starts a request, answers it through the fake,
 * runs more frames and looks at the callback's result, the recorded URLs and the log. A read
 * reports its count or -1, while an increment calls back on success and on failure alike.
 */
#include "src/data/user_counter.h"

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/services/service_pumps.h"
#include "engine/services/wall_clock.h"
#include "fake_web_requests.h"

namespace lumora {
namespace {

using engine::LogLevel;

class UserCounterTest : public ::testing::Test {
 protected:
  // Both services are registered before the counter exists, and the closing RunFrame gives the new
  // component its first frame before a test calls it.
  UserCounterTest() {
    engine::ProvideService<engine::WebRequests>(world, web);
    engine::ProvideService<engine::WallClock>(world, clock);
    engine::PumpWebRequests(world, *web);
    auto& assets = world.assets();
    endPoints = &assets.Create<EndPointData>();
    counter = &world.CreateObject("counter").AddComponent<UserCounter>();
    counter->endPointdata = endPoints;
    counter->endPointReadS3 = String("https://s3.example/count.json");
    counter->endPointReadCloudFront = String("https://cdn.example/count.json");
    counter->endPointIncrement = String("https://api.example/increment");
    runner.RunFrame();
  }
  // The world's asset database holds the new asset and the caller gets a reference to it, so a
  // test can change one URL by assigning another asset.
  engine::Ref<StringData> String(const std::string& value) {
    auto& data = world.assets().Create<StringData>();
    data.Value = value;
    return &data;
  }
  // Starts a read, lets answer settle it, then runs three frames so that the reply can reach the
  // callback. The result stays empty if the callback never ran, so comparing it with -1 also
  // proves that the call was made. The callback writes to a local variable, so the read has to
  // finish within these frames.
  std::optional<int> ReadWith(const std::function<void(testing::FakeWebRequests&)>& answer) {
    std::optional<int> count;
    counter->GetUserCount([&](int n) {
      EXPECT_FALSE(count) << "called once";
      count = n;
    });
    answer(*web);
    runner.RunFrames(3);
    return count;
  }

  // Declared first because world refers into it and members are initialised in declaration order.
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<testing::FakeWebRequests> web = std::make_shared<testing::FakeWebRequests>();
  // The fraction .25 is exact in binary, as is .75 after an advance of 1.5, so the expected URLs
  // need no rounding.
  std::shared_ptr<engine::ManualWallClock> clock =
      std::make_shared<engine::ManualWallClock>(1797497668.25);
  EndPointData* endPoints;
  UserCounter* counter;
};

// Neither read is answered, so both stay in open in the order they were sent. Changing useS3 and
// the clock between the calls shows that the profile and the time are looked up anew for each
// read.
TEST_F(UserCounterTest, ReadsFromTheEndpointOfItsProfileWithATimeStamp) {
  endPoints->useS3 = true;
  counter->GetUserCount([](int) {});
  endPoints->useS3 = false;
  clock->Advance(1.5);
  counter->GetUserCount([](int) {});
  ASSERT_EQ(web->open.size(), 2u);
  EXPECT_EQ(web->open[0]->url(), "https://s3.example/count.json?1797497668.25");
  EXPECT_EQ(web->open[1]->url(), "https://cdn.example/count.json?1797497669.75");
}

TEST_F(UserCounterTest, RepliesAndFailures) {
  struct Case {
    const char* what;
    std::function<void(testing::FakeWebRequests&)> answer;
    int count;
    const char* logged;  // an error containing this, or nullptr for none
  };
  using W = testing::FakeWebRequests;
  // A failed status gives -1 whatever the body says: the 404 carries a valid counter of 3 that
  // must not be reported. With status 200 the body must be an object whose counter is a
  // non-negative integer that fits an int, which 99999999999 does not, being above 2147483647. The
  // zero case also shows that a leading byte order mark and extra fields are accepted, and that 0
  // is a real count.
  const Case cases[] = {
      {"count", [](W& w) { w.Answer(200, R"({"counter":41})"); }, 41, nullptr},
      {"zero", [](W& w) { w.Answer(200, "\xEF\xBB\xBF{\"counter\":0,\"x\":1}"); }, 0, nullptr},
      {"server error", [](W& w) { w.Answer(500, "oops"); }, -1, "HTTP error 500"},
      {"not found", [](W& w) { w.Answer(404, R"({"counter":3})"); }, -1, "HTTP error 404"},
      {"unreachable", [](W& w) { w.FailNetwork("Couldn't connect to server"); }, -1,
       "Couldn't connect to server"},
      {"not json", [](W& w) { w.Answer(200, "<html>"); }, -1, "not JSON"},
      {"a string", [](W& w) { w.Answer(200, R"({"counter":"41"})"); }, -1, "no \"counter\""},
      {"a fraction", [](W& w) { w.Answer(200, R"({"counter":4.5})"); }, -1, "no \"counter\""},
      {"too big", [](W& w) { w.Answer(200, R"({"counter":99999999999})"); }, -1, "no \"counter\""},
      {"negative", [](W& w) { w.Answer(200, R"({"counter":-4})"); }, -1, "no \"counter\""},
      {"missing", [](W& w) { w.Answer(200, R"({"count":4})"); }, -1, "no \"counter\""},
      {"an array", [](W& w) { w.Answer(200, "[41]"); }, -1, "no \"counter\""},
  };
  // The cases share one counter, so a read that fails must leave it able to serve the next one.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    engine::LogCapture log(world.log());
    EXPECT_EQ(ReadWith(c.answer), c.count);
    if (c.logged) {
      // Stops the test before entries()[0] is read from an empty log.
      ASSERT_EQ(log.Count(LogLevel::Error), 1u);
      EXPECT_NE(log.entries()[0].text.find(c.logged), std::string::npos) << log.entries()[0].text;
    } else {
      EXPECT_EQ(log.Count(LogLevel::Error), 0u);
    }
  }
}

// Unlike a read, an increment sends its URL without a time stamp.
TEST_F(UserCounterTest, IncrementsWithThePlainUrl) {
  int done = 0;
  engine::LogCapture log(world.log());
  counter->IncrementUserCount([&] { ++done; });
  ASSERT_EQ(web->open.size(), 1u);
  EXPECT_EQ(web->open[0]->url(), "https://api.example/increment");
  web->Answer(200, "");
  runner.RunFrames(2);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(log.Contains(LogLevel::Info, "Count incremented"));

  // Each request is answered before the next is sent, so one is outstanding at a time. The 503
  // brings done to 2; the network failure belongs to the call without a callback and adds nothing.
  counter->IncrementUserCount([&] { ++done; });
  web->Answer(503, "");
  counter->IncrementUserCount();
  web->FailNetwork("Could not resolve host: api.example");
  runner.RunFrames(2);
  EXPECT_EQ(done, 2) << "called on failure too";
  EXPECT_TRUE(log.Contains(LogLevel::Error, "HTTP error 503"));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Could not resolve host: api.example"));
  EXPECT_EQ(web->activeCount(), 0u) << "not retried";
}

// Without URLs both calls still complete, so a caller waiting for its callback is not left
// hanging. useS3 keeps its default here, which selects the CloudFront field, so the S3 URL can
// stay set.
TEST_F(UserCounterTest, ADeploymentWithoutCounterUrlsAsksNothing) {
  counter->endPointReadCloudFront = String("");
  counter->endPointIncrement = engine::Ref<StringData>();
  engine::LogCapture log(world.log());
  int incremented = 0;
  counter->IncrementUserCount([&] { ++incremented; });
  EXPECT_EQ(ReadWith([](testing::FakeWebRequests&) {}), -1);
  EXPECT_EQ(incremented, 1);
  EXPECT_TRUE(web->open.empty());
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "UserCounter: no increment URL is set"));
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "UserCounter: no read URL is set"));
  EXPECT_EQ(log.Count(LogLevel::Error), 0u);
}

// Uses a second world in which no services are registered. No frame runs between the call and the
// check, so the callback has to run inside GetUserCount itself.
TEST_F(UserCounterTest, WithoutWebRequestsTheReadFails) {
  engine::FrameRunner bare;
  auto& lone = bare.world().CreateObject("counter").AddComponent<UserCounter>();
  auto& url = bare.world().assets().Create<StringData>();
  url.Value = "https://cdn.example/count.json";
  lone.endPointReadCloudFront = &url;
  bare.RunFrame();
  engine::LogCapture log(bare.world().log());
  std::optional<int> count;
  lone.GetUserCount([&](int n) { count = n; });
  EXPECT_EQ(count, -1);
  EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

TEST_F(UserCounterTest, TheTimeStampIgnoresTheDeviceLocale) {
  // setlocale returns storage that a later call may overwrite, so the name is copied before the
  // locale changes.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  // German writes a decimal comma, so locale-dependent formatting would give 1797497668,125. Where
  // that locale is not installed, the fallback still checks the digits but cannot show the comma.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) std::setlocale(LC_ALL, "C.UTF-8");
  clock->Set(1797497668.125);
  EXPECT_EQ(counter->GetTimeStamp(), "1797497668.125");
  clock->Set(1797497668.0);
  EXPECT_EQ(counter->GetTimeStamp(), "1797497668");
  // The locale belongs to the whole process, so it is put back for the tests that follow. The
  // checks above use EXPECT, which lets a failure still reach this line.
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace
}  // namespace lumora
