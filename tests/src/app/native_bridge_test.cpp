/*
 * Checks both directions of the bridge between the app and its native host. Incoming JSON messages
 * are parsed into events, which the fixture's listeners write to a journal as short strings.
 * Outgoing calls land in a recording host that keeps class, target, method and arguments. Bad
 * input and failing host calls must end in a log entry, without an event or an exception reaching
 * the caller.
 */
#include "src/app/native_bridge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/content/messages.h"
#include "engine/content/type_builder.h"
#include "engine/content/type_registry.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/json/json_fields.h"
#include "engine/services/application.h"
#include "engine/services/recording_host.h"
#include "engine/services/service_pumps.h"
#include "support/quit_recorder.h"

namespace lumora {
namespace {

using engine::LogLevel;
using engine::RecordingHost;
using testing::QuitRecorder;
using Call = RecordingHost::Call;
using Opt = std::optional<std::string>;

// The listeners are registered on the world's static events, so they hear whatever the bridge
// raises. The journal writes an absent value as <null>, which keeps it apart from an empty string.
class NativeBridgeTest : public ::testing::Test {
 protected:
  NativeBridgeTest() {
    // Without this class the host has nothing to call, and outgoing calls would end as logged
    // exceptions.
    host_->AddClass(NativeBridge::ANDROIDS_PLEXA_BRIDGE);
    engine::ProvideService<engine::Host>(world(), host_);
    auto& events = NativeBridge::StaticEvents(world());
    events.OnInitMethodCalled.Add([this] { journal_.push_back("init"); });
    events.OnStartMethodCalled.Add([this](Opt language, Opt content) {
      journal_.push_back("start " + language.value_or("<null>") + " " + content.value_or("<null>"));
    });
    events.OnOpenContentMethodCalled.Add(
        [this](Opt content) { journal_.push_back("open " + content.value_or("<null>")); });
    events.OnPlexaClosedEventCalled.Add([this] { journal_.push_back("closed"); });
    bridge_ = NativeBridge::Instance(world());
  }
  engine::World& world() { return runner_.world(); }
  NativeBridge& bridge() { return *bridge_; }

  engine::FrameRunner runner_;
  std::shared_ptr<RecordingHost> host_ = std::make_shared<RecordingHost>();
  std::vector<std::string> journal_;
  engine::Ref<NativeBridge> bridge_;
};

TEST_F(NativeBridgeTest, MessagesRaiseTheirEvents) {
  struct Case {
    const char* message;
    const char* raised;  // nullptr: nothing
  };
  // An empty contentId arrives as an empty string, hence the trailing space in "start ja ", while
  // an absent or null one is journalled as <null>. Unknown fields such as "extra" and whitespace
  // around the message are accepted without a warning.
  const Case cases[] = {
      {R"({"action":"start","language":"ja","contentId":""})", "start ja "},
      {R"({"action":"start"})", "start <null> <null>"},
      {R"({"action":"start","language":null,"contentId":"usa"})", "start <null> usa"},
      {R"({"action":"start","language":"fr","extra":[1,2]})", "start fr <null>"},
      {R"({"action":"openContent","contentId":"x"})", "open x"},
      {R"({"action":"openContent"})", "open <null>"},
      {R"({"action":"init"})", "init"},
      {R"({"action":"onPlexaClosed"})", "closed"},
      {"  {\"action\":\"init\"}\n", "init"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    engine::LogCapture log(world().log());
    journal_.clear();
    bridge().OnNativeMessage(c.message);
    // The whole journal is compared, so an extra event fails the case as much as a missing one.
    EXPECT_EQ(journal_, std::vector<std::string>{c.raised});
    EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
  }
}

// Outside input: every bad message is dropped with exactly one warning and raises nothing.
TEST_F(NativeBridgeTest, MalformedMessagesAreIgnoredWithOneLogLine) {
  // Covers broken JSON, valid JSON that is not an object, a missing or mistyped action, and names
  // that differ only in case: "Action" and "Start" do not match. openContent with a contentId of
  // the wrong type is dropped entirely, unlike start, and so is a message holding a byte that is
  // not valid UTF-8.
  const char* messages[] = {
      "",
      "not json",
      "{\"action\":",
      "[\"start\"]",
      "\"start\"",
      "42",
      "null",
      "{}",
      R"({"action":7})",
      R"({"action":null})",
      R"({"Action":"start"})",
      R"({"action":"Start"})",
      R"({"action":"launch"})",
      R"({"action":"openContent","contentId":["x"]})",
      "{\"action\":\"start\",\"language\":\"\xff\"}",
  };
  for (const char* message : messages) {
    SCOPED_TRACE(message);
    engine::LogCapture log(world().log());
    journal_.clear();
    bridge().OnNativeMessage(message);
    EXPECT_TRUE(journal_.empty());
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
    EXPECT_TRUE(log.entries()[0].text.starts_with("[NativeBridge] ignored a host message"));
  }
  // A huge message is quoted only in part.
  engine::LogCapture log(world().log());
  // 100000 characters go in and the log line must stay under 400, so a host cannot flood the log
  // with one message.
  bridge().OnNativeMessage(std::string(100000, 'x'));
  ASSERT_EQ(log.entries().size(), 1u);
  EXPECT_LT(log.entries()[0].text.size(), 400u);
}

// The start-up waits for nothing but the start message, so one with a field of the wrong
// type still starts, without that field, and says so once.
TEST_F(NativeBridgeTest, StartWithAWrongFieldStartsWithoutItAndWarnsOnce) {
  struct Case {
    const char* message;
    const char* raised;
    const char* named;  // the fields the warning names
  };
  // The last case has two wrong fields, and both are named in a single warning instead of one
  // each.
  const Case cases[] = {
      {R"({"action":"start","language":5})", "start <null> <null>", "\"language\" not"},
      {R"({"action":"start","language":"ja","contentId":{"id":"x"}})", "start ja <null>",
       "\"contentId\" not"},
      {R"({"action":"start","language":["ko"],"contentId":7})", "start <null> <null>",
       "\"language\" and \"contentId\" not"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    engine::LogCapture log(world().log());
    journal_.clear();
    bridge().OnNativeMessage(c.message);
    EXPECT_EQ(journal_, std::vector<std::string>{c.raised});
    ASSERT_EQ(log.entries().size(), 1u);
    EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
    // Only the part naming the fields is searched for, so the rest of the wording may change.
    EXPECT_NE(log.entries()[0].text.find(c.named), std::string::npos) << log.entries()[0].text;
  }
}

TEST_F(NativeBridgeTest, WithoutListenersNothingHappens) {
  // Removes the fixture's start listener. A valid message that nobody listens to is not an error,
  // so no warning is expected.
  NativeBridge::StaticEvents(world()).OnStartMethodCalled.Clear();
  engine::LogCapture log(world().log());
  bridge().OnNativeMessage(R"({"action":"start","language":"ja"})");
  EXPECT_TRUE(journal_.empty());
  EXPECT_EQ(log.Count(LogLevel::Warning), 0u);
}

TEST_F(NativeBridgeTest, HostCallsInOrder) {
  bridge().OnPlexaReady();
  bridge().OnPlexaInit();
  bridge().OnTrackingEvent("Button Clicked", R"({"event":"Button Clicked"})");
  bridge().OnTrackingPage("carousel_main", R"({"event":"Screen"})");
  bridge().SendMessageToNative("share", {"a \"quoted\" arg", "two"});
  bridge().SendMessageToNative("ping", {});
  const std::string cls = NativeBridge::ANDROIDS_PLEXA_BRIDGE;
  // The first four calls go through the class's static field "instance". SendMessageToNative makes
  // a static call instead, recorded with an empty target, and packs action and arguments into one
  // JSON string. Quotes inside an argument are escaped, and an empty argument list is still
  // written as [].
  EXPECT_EQ(
      host_->calls(),
      (std::vector<Call>{
          {cls, "instance", "OnPlexaReady", {}},
          {cls, "instance", "OnPlexaInit", {}},
          {cls, "instance", "OnTrackingEvent", {"Button Clicked", R"({"event":"Button Clicked"})"}},
          {cls, "instance", "OnTrackingPage", {"carousel_main", R"({"event":"Screen"})"}},
          {cls, "", "onPlexaMessage", {R"({"action":"share","data":["a \"quoted\" arg","two"]})"}},
          {cls, "", "onPlexaMessage", {R"({"action":"ping","data":[]})"}},
      }));
}

TEST(NativeMessageTest, ExactJson) {
  EXPECT_EQ(engine::ToJson(NativeMessage()), R"({"action":"","data":[]})");
  // Non-ASCII text is written as raw UTF-8, so é becomes the two bytes C3 A9, while a newline is
  // escaped as a backslash and an n.
  EXPECT_EQ(engine::ToJson(NativeMessage("open", {"é", "\n"})),
            "{\"action\":\"open\",\"data\":[\"\xC3\xA9\",\"\\n\"]}");
}

TEST_F(NativeBridgeTest, FailingHostCallsAreLoggedAsExceptionsAndTheCallerGoesOn) {
  struct Case {
    const char* what;
    // Prepares a fresh host for the case; leaving it empty is itself the first case.
    std::function<void(RecordingHost&)> arrange;
    const char* logged;
  };
  const Case cases[] = {
      {"class missing", [](RecordingHost&) {},
       "[NativeBridge] OnPlexaReady: class not found: com.company.product.OverridePlexaActivity"},
      {"no instance", [](RecordingHost& h) { h.AddClass(NativeBridge::ANDROIDS_PLEXA_BRIDGE, {}); },
       "[NativeBridge] OnPlexaReady: no static field 'instance' in "
       "com.company.product.OverridePlexaActivity"},
      {"host throws",
       [](RecordingHost& h) {
         h.AddClass(NativeBridge::ANDROIDS_PLEXA_BRIDGE);
         h.FailMethod("OnPlexaReady", "java.lang.IllegalStateException: not ready");
       },
       "[NativeBridge] OnPlexaReady: java.lang.IllegalStateException: not ready"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto host = std::make_shared<RecordingHost>();
    c.arrange(*host);
    // Replaces the fixture's host for this world. The bridge was created earlier, so it must look
    // the host up at call time for the new one to take effect.
    engine::ProvideService<engine::Host>(world(), host);
    engine::LogCapture log(world().log());
    bridge().OnPlexaReady();
    EXPECT_TRUE(log.Contains(LogLevel::Exception, c.logged)) << log.entries().front().text;
    // Getting this far shows that the exception did not leave the bridge, and the count shows that
    // it was logged only once.
    EXPECT_EQ(log.entries().size(), 1u);
  }
  // The static call fails the same way.
  auto host = std::make_shared<RecordingHost>();
  engine::ProvideService<engine::Host>(world(), host);
  engine::LogCapture log(world().log());
  bridge().SendMessageToNative("x", {});
  EXPECT_TRUE(log.Contains(LogLevel::Exception,
                           "[NativeBridge] onPlexaMessage: class not found: "
                           "com.company.product.OverridePlexaActivity"));
}

// Uses a plain world instead of the fixture, since the fixture provides a host. Each outgoing call
// must report the missing host and return normally.
TEST(NativeBridgeNoHostTest, AModuleWithoutAHostLogsItsCalls) {
  engine::FrameRunner runner;
  engine::LogCapture log(runner.world().log());
  auto bridge = NativeBridge::Instance(runner.world());
  bridge->Init();
  bridge->OnPlexaReady();
  bridge->OnPlexaInit();
  EXPECT_FALSE(bridge->HasParentApp());
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "[NativeBridge] OnPlexaReady: there is no host"));
  EXPECT_TRUE(log.Contains(LogLevel::Exception, "[NativeBridge] OnPlexaInit: there is no host"));
}

TEST_F(NativeBridgeTest, ClosePlexaQuitsWithoutAHostCall) {
  auto app = std::make_shared<QuitRecorder>();
  engine::ProvideService<engine::Application>(world(), app);
  bridge().ClosePlexa();
  EXPECT_EQ(app->quits, 1);
  // The quit goes through the application service alone, so the host's call list stays empty.
  EXPECT_TRUE(host_->calls().empty());
}

// The host reaches the bridge by its object's name through the message facility, in the
// frame's poll.
TEST_F(NativeBridgeTest, HostMessagesArriveByNameInTheFramePoll) {
  auto registry = std::make_shared<engine::TypeRegistry>();
  // The message names an object and a method as text, so the component type has to be registered
  // before messages can reach it.
  registry->Register<NativeBridge>("NativeBridge");
  engine::EnableMessages(world(), registry);
  engine::PumpHostMessages(world(), *host_);
  // Messages are addressed by object name; this must match the first field of the messages sent
  // below.
  bridge().sceneObject().SetName("NativeBridge");

  host_->Send({"NativeBridge", "OnNativeMessage", R"({"action":"init"})"});
  host_->Send({"NativeBridge", "OnNativeMessage", R"({"action":"start","language":"ko"})"});
  EXPECT_TRUE(journal_.empty()) << "nothing before the poll";
  // A single frame delivers both messages, in the order in which they were sent.
  runner_.RunFrame();
  EXPECT_EQ(journal_, (std::vector<std::string>{"init", "start ko <null>"}));
}

}  // namespace
}  // namespace lumora
