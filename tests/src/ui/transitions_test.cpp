/*
 * Checks panels that show and hide by fading, scaling or sliding, and a fader for a canvas group,
 * by stepping a set number of frames and reading the pose, the alpha and a log of events. Panel()
 * builds a panel inside a canvas, lets the test set its fields, attaches listeners that write to
 * the shared log, and then activates it. A transition lasts 0.5 s with a linear ease, which is 30
 * frames of the runner, so 15 frames give the half-way value.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/frame_runner.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/screen.h"
#include "src/ui/fade_transition_base.h"
#include "src/ui/group_fader.h"
#include "src/ui/rect_transition_base.h"

namespace lumora {
namespace {

using engine::Vector2;
using engine::Vector3;
using ::testing::ElementsAre;

class TransitionTest : public ::testing::Test {
 protected:
  TransitionTest() {
    // The width of 1000 decides the slide-right poses: 1.5 widths put the panel at 1500 before it
    // is shown and at -1500 after it is hidden.
    world.Global<engine::Screen>() = engine::Screen{1000, 2000, 160};
    speed.Value = 0.5f;
    ease.Value = engine::Ease::Linear;
  }

  // A panel object built inactive so the fields are set before its creation hook runs, as
  // authored content is.
  template <class T>
  T& Panel(const std::function<void(engine::SceneObject&, T&)>& author) {
    engine::SceneObject& root = world.CreateObject("Canvas");
    root.AddComponent<engine::RectTransform>().SetSizeDelta({1000, 2000});
    engine::SceneObject& o = world.CreateObject("panel", &root);
    o.SetActive(false);
    T& t = o.AddComponent<T>();
    t.tweenSpeed = &speed;
    t.tweenEase = &ease;
    author(o, t);
    // Attached before activation, so an event raised during creation would land in the log too;
    // the expected logs show that hiding at creation raises none.
    t.OnObjectVisible.Add([this] { log.push_back("visible"); });
    t.OnObjectHidden.Add([this] { log.push_back("hidden"); });
    o.SetActive(true);
    return t;
  }
  engine::RectTransform& Rect(engine::SceneObject& o, Vector2 size, Vector2 at) {
    auto& rt = o.AddComponent<engine::RectTransform>();
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition(at);
    return rt;
  }

  engine::FrameRunner runner;
  // Bound to the runner's world, so it has to be declared after runner.
  engine::World& world = runner.world();
  FloatData speed;
  EaseData ease;
  std::vector<std::string> log;
};

TEST_F(TransitionTest, FadePanelHidesAtCreationAndGivesBackItsInteractivityWhenShown) {
  auto& fade = Panel<FadeTransitionBase>([](engine::SceneObject& o, FadeTransitionBase& t) {
    t.canvasGroup = &o.AddComponent<engine::CanvasGroup>();
    t.autoManageInteractable = true;
  });
  engine::CanvasGroup& g = *fade.canvasGroup;
  EXPECT_EQ(g.alpha, 0.0f);
  EXPECT_FALSE(g.interactable);
  EXPECT_FALSE(g.blocksRaycasts);
  // The flag the group had before creation is kept in the cache. Show puts it back when the fade
  // is complete, so half-way through it is still off.
  EXPECT_TRUE(fade.interactableCache);
  fade.Show([this] { log.push_back("shown cb"); });
  runner.RunFrames(15);
  EXPECT_NEAR(g.alpha, 0.5f, 1e-3f);
  EXPECT_FALSE(g.interactable);
  runner.RunFrames(15);
  EXPECT_EQ(g.alpha, 1.0f);
  EXPECT_TRUE(g.interactable);
  EXPECT_TRUE(g.blocksRaycasts);
  EXPECT_THAT(log, ElementsAre("visible", "shown cb"));
  fade.Hide();
  runner.RunFrames(30);
  EXPECT_EQ(g.alpha, 0.0f);
  EXPECT_FALSE(g.interactable);
  EXPECT_THAT(log, ElementsAre("visible", "shown cb", "hidden"));
}

TEST_F(TransitionTest, FadeWithoutAutoManageLeavesTheGroupToItsOwner) {
  auto& fade = Panel<FadeTransitionBase>([](engine::SceneObject& o, FadeTransitionBase& t) {
    t.canvasGroup = &o.AddComponent<engine::CanvasGroup>();
  });
  // autoManageInteractable is not set here: the fade still takes alpha to 1, but a finished Show
  // does not turn interactable on.
  fade.Show();
  runner.RunFrames(30);
  EXPECT_EQ(fade.canvasGroup->alpha, 1.0f);
  EXPECT_FALSE(fade.canvasGroup->interactable);
}

TEST_F(TransitionTest, RectPanelsFollowTheirPoseTable) {
  struct Row {
    const char* name;
    std::function<TransitionBase&()> make;
    std::function<Vector3(engine::SceneObject&)> pose;
    Vector3 hidden, shown;
  };
  auto anchored = [](engine::SceneObject& o) {
    return Vector3(o.GetComponent<engine::RectTransform>()->anchoredPosition());
  };
  const Row rows[] = {
      {"scale",
       [&]() -> TransitionBase& {
         return Panel<ScaleTransitionBase>([&](engine::SceneObject& o, ScaleTransitionBase& t) {
           t.rectTransform = &Rect(o, {100, 100}, {0, 0});
           t.maxScale = {2, 2, 1};
         });
       },
       [](engine::SceneObject& o) { return o.transform().localScale(); }, Vector3{0, 0, 0},
       Vector3{2, 2, 1}},
      {"slide up",
       [&]() -> TransitionBase& {
         return Panel<SlideUpTransitionBase>([&](engine::SceneObject& o, SlideUpTransitionBase& t) {
           // The hidden height comes from the size, not from the authored place: a height of 200
           // gives y = -200, while x stays 10 and Show returns to y = 50.
           t.rectTransform = &Rect(o, {300, 200}, {10, 50});
         });
       },
       anchored, Vector3{10, -200, 0}, Vector3{10, 50, 0}},
      {"slide down",
       [&]() -> TransitionBase& {
         return Panel<SlideDownTransitionBase>(
             [&](engine::SceneObject& o, SlideDownTransitionBase& t) {
               t.rectTransform = &Rect(o, {300, 200}, {0, 50});
             });
       },
       anchored, Vector3{0, 200, 0}, Vector3{0, 50, 0}},
      {"slide right",
       [&]() -> TransitionBase& {
         return Panel<SlideRightTransitionBase>(
             [&](engine::SceneObject& o, SlideRightTransitionBase& t) {
               auto& rt = o.AddComponent<engine::RectTransform>();
               rt.SetAnchors({0, 0}, {1, 1});
               t.rectTransform = &rt;
             });
       },
       [](engine::SceneObject& o) { return o.transform().localPosition(); }, Vector3{1500, 0, 0},
       Vector3{0, 0, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    log.clear();
    TransitionBase& t = row.make();
    engine::SceneObject& o = t.sceneObject();
    // Read before a frame or a Show, so the panel must take its hidden pose while it is being
    // created.
    EXPECT_EQ(row.pose(o), row.hidden);
    t.Show();
    runner.RunFrames(30);
    EXPECT_EQ(row.pose(o), row.shown);
    t.Hide();
    runner.RunFrames(30);
    EXPECT_THAT(log, ElementsAre("visible", "hidden"));
    if (std::string(row.name) == "slide right") {
      EXPECT_EQ(row.pose(o), (Vector3{-1500, 0, 0}));  // leaves to the left
    } else {
      EXPECT_EQ(row.pose(o), row.hidden);
    }
  }
}

TEST_F(TransitionTest, ShowThenHideAtOnceOnlyCompletesTheHide) {
  auto& scale = Panel<ScaleTransitionBase>([&](engine::SceneObject& o, ScaleTransitionBase& t) {
    t.rectTransform = &Rect(o, {100, 100}, {0, 0});
  });
  bool showCallback = false;
  scale.Show([&] { showCallback = true; });
  // No frame has run since Show. The hide replaces it, and the show's event and callback are
  // dropped, not delayed: the 60 frames below are twice the full duration.
  scale.Hide([&] { log.push_back("hide cb"); });
  runner.RunFrames(60);
  EXPECT_FALSE(showCallback);
  EXPECT_THAT(log, ElementsAre("hidden", "hide cb"));
}

TEST_F(TransitionTest, ReversingHalfWayRunsFromThereOverTheFullDuration) {
  auto& up = Panel<SlideUpTransitionBase>([&](engine::SceneObject& o, SlideUpTransitionBase& t) {
    t.rectTransform = &Rect(o, {300, 200}, {0, 0});
  });
  up.Show();
  runner.RunFrames(15);  // half-way: y = -100
  // The hide starts at -100 and takes the full 0.5 s for the remaining 100, so 15 frames cover 50
  // of them and y is -150. Neither move reached its end, so the log stays empty.
  up.Hide();
  runner.RunFrames(15);  // half of the full 0.5 s back towards -200
  EXPECT_NEAR(up.rectTransform->anchoredPosition().y, -150.0f, 0.5f);
  EXPECT_TRUE(log.empty());
}

TEST_F(TransitionTest, SlideRightLeavesByTheWidthAtTheTimeOfTheHide) {
  auto& right =
      Panel<SlideRightTransitionBase>([&](engine::SceneObject& o, SlideRightTransitionBase& t) {
        t.rectTransform = &o.AddComponent<engine::RectTransform>();
      });
  right.Show();
  runner.RunFrames(30);
  // The hide uses the width at the time of the call: 2000 * 1.5 = 3000, though the panel was
  // created at a width of 1000.
  world.Global<engine::Screen>().width = 2000;  // the phone turned
  right.Hide();
  runner.RunFrames(30);
  EXPECT_FLOAT_EQ(right.transform().localPosition().x, -3000.0f);
}

TEST_F(TransitionTest, PanelDestroyedMidAnimationRunsNoCompletion) {
  // The group sits on an object of its own, so it outlives the panel. Its tween goes on to alpha
  // 1, but the callback passed to the destroyed panel must not run.
  engine::SceneObject& groupObject = world.CreateObject("group");
  engine::CanvasGroup& group = groupObject.AddComponent<engine::CanvasGroup>();
  auto& fade = Panel<FadeTransitionBase>(
      [&](engine::SceneObject&, FadeTransitionBase& t) { t.canvasGroup = &group; });
  bool called = false;
  fade.Show([&] { called = true; });
  runner.RunFrame();
  world.Destroy(fade.sceneObject());
  runner.RunFrames(40);
  EXPECT_FALSE(called);
  EXPECT_EQ(group.alpha, 1.0f);  // the group's own tween still finished
}

class GroupFaderTest : public TransitionTest {
 protected:
  GroupFaderTest() {
    engine::SceneObject& o = world.CreateObject("fader");
    o.SetActive(false);
    group = &o.AddComponent<engine::CanvasGroup>();
    label = &o.AddComponent<engine::Text>();
    fader = &o.AddComponent<GroupFader>();
    fader->tweenTime = &speed;
    fader->tweenEase = &ease;
    // Set before activation, so the 0 expected in the first test must come from the fader's
    // creation.
    group->alpha = 1.0f;
    o.SetActive(true);
  }
  engine::CanvasGroup* group = nullptr;
  engine::Text* label = nullptr;
  GroupFader* fader = nullptr;
};

TEST_F(GroupFaderTest, StartsTransparentAndFadesBothWays) {
  EXPECT_EQ(group->alpha, 0.0f);
  fader->Show();
  runner.RunFrames(15);
  // Alpha is 0.5 after 15 of 30 frames. The hide takes 30 frames from there down to 0, so 15 of
  // them leave 0.25.
  fader->Hide();  // stops the show where it is
  runner.RunFrames(15);
  EXPECT_NEAR(group->alpha, 0.25f, 1e-3f);
}

TEST_F(GroupFaderTest, HideAndShowLabelTakesTheFullFadeEvenWhenInvisible) {
  label->text = "old";
  // Alpha is 0 already, yet the hide still takes its 30 frames. The text changes on the 30th and
  // not before, and the group then fades in over 30 more.
  fader->HideAndShowLabel(*label, "new");
  runner.RunFrames(29);
  EXPECT_EQ(label->text, "old");
  EXPECT_EQ(group->alpha, 0.0f);
  runner.RunFrame();
  EXPECT_EQ(label->text, "new");
  runner.RunFrames(15);
  // One frame is 1/30 of the fade, about 0.033, so a tolerance of 0.04 lets the fade-in be one
  // frame ahead or behind.
  EXPECT_NEAR(group->alpha, 0.5f, 0.04f);
  runner.RunFrames(15);
  EXPECT_EQ(group->alpha, 1.0f);
}

}  // namespace
}  // namespace lumora
