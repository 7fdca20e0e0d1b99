/*
 * Checks the state manager's decisions: where back, leave and the contextual button lead from each
 * state, and which states are reported as pages. Tests first place the state machine directly,
 * then send one request through the state manager and compare the resulting state. The previous
 * state matters for some of these moves, so the path into a state is part of each case.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "shell_fixture.h"
#include "src/framework/main_camera_and_light.h"

namespace lumora {
namespace {

using engine::LogCapture;
using engine::LogLevel;
using ::testing::ElementsAre;

class StateManagerTest : public ::testing::Test, public testing::ShellFixture {
 protected:
  StateManagerTest() { Start(); }
  // Walks the machine through `path` so that current and previous are the last two.
  void Walk(std::initializer_list<engine::Ref<State>> path) {
    // Goes to the machine itself, past the state manager, whose own ChangeToState acts only on the
    // leave target.
    for (const auto& s : path) machine->ChangeToState(s.Get());
  }
};

TEST_F(StateManagerTest, BackMoves) {
  struct Case {
    const char* name;
    // Pointers to members let the table name states without a fixture object; each is resolved
    // with this->* when its case runs.
    std::vector<engine::Ref<State> StateManagerTest::*> path;
    engine::Ref<State> StateManagerTest::*expected;
  };
  using T = StateManagerTest;
  // Gallery returns to the state it was opened from, so it has two cases with different results.
  // Experience goes to the carousel even when it was entered from the gallery.
  const Case cases[] = {
      {"onboarding returns to the landing page", {&T::home, &T::onboarding}, &T::home},
      {"carousel goes to the landing page", {&T::onboarding, &T::carousel}, &T::home},
      {"gallery from landing", {&T::home, &T::gallery}, &T::home},
      {"gallery from carousel", {&T::carousel, &T::gallery}, &T::carousel},
      {"experience from the carousel", {&T::carousel, &T::experience}, &T::carousel},
      {"experience from elsewhere", {&T::gallery, &T::experience}, &T::carousel},
      {"ready stays", {&T::home, &T::ready}, &T::ready},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one machine, so each starts again from init and does not begin in the state
    // the last one ended in.
    machine->ChangeToState(init.Get());
    for (auto member : c.path) machine->ChangeToState((this->*member).Get());
    state->HandleBackButtonPress();
    EXPECT_EQ(machine->GetCurrentState(), (this->*c.expected).Get());
  }
}

TEST_F(StateManagerTest, LeavingTheGalleryOrAnExperience) {
  auto& holder = world.CreateObject("camera");
  auto& content = world.CreateObject("content", &holder);
  // Starts hidden, so finding it active later can only be the work of leaving the experience.
  content.SetActive(false);
  view->mainCameraAndLight = &holder.AddComponent<MainCameraAndLight>();
  view->mainCameraAndLight->content = &content;

  Walk({home, gallery});
  state->ChangeToState(leave.Get());
  EXPECT_EQ(state->currentState(), home.Get());
  // The previous state is the gallery here, yet leaving leads to the carousel, the same rule as
  // for the back button.
  Walk({gallery, experience});
  state->ChangeToState(leave.Get());
  EXPECT_EQ(state->currentState(), carousel.Get());
  EXPECT_TRUE(content.activeSelf()) << "leaving an experience brings the app camera back";
  state->ChangeToState(gallery.Get());
  EXPECT_EQ(state->currentState(), carousel.Get()) << "only the leave target is acted on";
}

TEST_F(StateManagerTest, ContextualButton) {
  LogCapture log(world.log());
  Walk({home});
  state->HandleContextualButtonPress(TopNavigationStates::Home);
  EXPECT_EQ(state->currentState(), gallery.Get());
  Walk({carousel});
  state->HandleContextualButtonPress(TopNavigationStates::Carousel);
  EXPECT_EQ(state->currentState(), gallery.Get());
  Walk({experience});
  // In the experience state the button asks for an action instead of a screen. The first two
  // presses are expected to log their requests, and none of the three changes the state.
  state->HandleContextualButtonPress(TopNavigationStates::ExperienceMain);
  state->HandleContextualButtonPress(TopNavigationStates::ExperienceShare);
  state->HandleContextualButtonPress(TopNavigationStates::Onboarding);
  EXPECT_EQ(state->currentState(), experience.Get());
  EXPECT_TRUE(log.Contains(LogLevel::Info, "REQUEST CAMERA FLIP"));
  EXPECT_TRUE(log.Contains(LogLevel::Info, "REQUEST SAVE IMAGE TO DEVICE"));
}

TEST_F(StateManagerTest, ScreensEnteredAreReported) {
  // Seven states are entered and four pages reported: ready, entered twice, and experience add
  // nothing to the list.
  Walk({ready, home, onboarding, carousel, gallery, experience, ready});
  EXPECT_THAT(pages,
              ElementsAre("landing_main", "onboarding_main", "carousel_main", "gallery_main"));
}

}  // namespace
}  // namespace lumora
