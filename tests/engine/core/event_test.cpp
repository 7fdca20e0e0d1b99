/*
 * Checks how an event dispatches to its listeners, then what becomes of subscriptions and
 * references when objects die, and last how log capture records entries. The dispatch tests use a
 * bare Event. The tests with components or references need a FrameRunner, because Destroy takes
 * effect only when RunFrame finishes the frame. Each test builds its own objects, so they can run
 * in any order.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/event.h"
#include "engine/core/frame_runner.h"

namespace lumora::engine {
namespace {

using ::testing::ElementsAre;

TEST(EventTest, ListenersRunInOrderAndTokensRemoveExactlyTheirSubscription) {
  Event<int> e;
  std::vector<std::string> calls;
  auto first = e.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
  e.Add([&](int v) { calls.push_back("b" + std::to_string(v)); });
  // Same text as the first listener, so only the order tells them apart: "b2" before "a2" shows
  // that the later subscription is the one that survived.
  auto third = e.Add([&](int v) { calls.push_back("a" + std::to_string(v)); });
  e.Raise(1);
  e.Remove(first);
  e.Remove(first);  // stale: nothing else goes
  e.Raise(2);
  e.Remove(third);
  e.Raise(3);
  EXPECT_THAT(calls, ElementsAre("a1", "b1", "a1", "b2", "a2", "b3"));
}

TEST(EventTest, RaisingIteratesASnapshot) {
  Event<> e;
  std::vector<std::string> calls;
  // Declared ahead of the first listener, which captures it by reference, and filled in before the
  // raise that reads it.
  EventToken second;
  e.Add([&] {
    calls.push_back("first");
    e.Add([&] { calls.push_back("added"); });  // first called by the next raise
    e.Remove(second);                          // not called for the rest of this raise
  });
  second = e.Add([&] { calls.push_back("second"); });
  e.Raise();
  EXPECT_THAT(calls, ElementsAre("first"));
  calls.clear();
  // This raise runs the listener added last time and adds another one, which again has to wait;
  // the repeated Remove uses a stale token.
  e.Raise();
  EXPECT_THAT(calls, ElementsAre("first", "added"));
}

TEST(EventTest, NestedRaiseFromAListener) {
  Event<int> e;
  std::vector<int> seen;
  e.Add([&](int v) {
    seen.push_back(v);
    if (v == 1) e.Raise(2);
  });
  e.Add([&](int v) { seen.push_back(v * 10); });
  // The inner raise finishes first: 1, then 2 and 20 from Raise(2), and only then 10 from the
  // outer raise.
  e.Raise(1);
  EXPECT_THAT(seen, ElementsAre(1, 2, 20, 10));
}

class Listener : public Component {
 public:
  explicit Listener(Event<>& source) : source(&source) {}
  Event<>* source;
  int heard = 0;
  void Awake() override {
    // The callback captures this, so the subscription must end no later than the component does.
    Listen(*source, [this] { ++heard; });
  }
};

TEST(EventTest, ComponentSubscriptionsGoWithTheComponent) {
  FrameRunner runner;
  Event<> e;
  SceneObject& o = runner.world().CreateObject("o");
  // The object is active, so Awake subscribes inside this call and the raise below is heard
  // without running a frame.
  auto& l = o.AddComponent<Listener>(e);
  e.Raise();
  EXPECT_EQ(l.heard, 1);
  runner.world().Destroy(o);
  runner.RunFrame();
  EXPECT_EQ(e.ListenerCount(), 0u);
  e.Raise();  // must not reach the dead component
}

TEST(EventTest, ASubscriptionMayOutliveItsEvent) {
  FrameRunner runner;
  SceneObject& o = runner.world().CreateObject("o");
  {
    Event<> shortLived;
    // The component keeps its subscription past the end of this block, where the event is
    // destroyed.
    o.AddComponent<Listener>(shortLived);
  }
  runner.world().Destroy(o);
  runner.RunFrame();  // removing from the gone event is harmless
  SUCCEED();
}

TEST(RefTest, ReadsNullOnceTheObjectIsDestroyed) {
  FrameRunner runner;
  SceneObject& o = runner.world().CreateObject("o");
  Ref<SceneObject> ref(o);
  Ref<SceneObject> copy = ref;
  Ref<SceneObject> empty;
  EXPECT_TRUE(ref);
  EXPECT_EQ(ref, copy);
  EXPECT_FALSE(empty);
  runner.world().Destroy(o);
  runner.RunFrame();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(copy);
  EXPECT_EQ(ref, empty) << "a destroyed object equals null";
  EXPECT_EQ(ref.Get(), nullptr);
}

TEST(LogTest, CaptureRecordsLevelsAndTexts) {
  Log log;
  LogCapture capture(log);
  log.Warning("careful");
  log.Exception("thrown");
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "careful"));
  EXPECT_FALSE(capture.Contains(LogLevel::Error, "careful"));
  EXPECT_EQ(capture.Count(LogLevel::Exception), 1u);
}

}  // namespace
}  // namespace lumora::engine
