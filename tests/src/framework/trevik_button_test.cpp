/*
 * Covers a button component that sits next to a UI button and can be triggered by a click or by
 * Press in code. The shell is started and walked from home to gallery first, so a button that
 * leaves has a visible effect: the machine goes back to home.
 */
#include <gtest/gtest.h>

#include "../app/shell_fixture.h"
#include "engine/ui/button.h"
#include "src/framework/trevik_button.h"

namespace lumora {
namespace {

class TrevikButtonTest : public ::testing::Test, public testing::ShellFixture {
 protected:
  TrevikButtonTest() {
    Start();
    machine->ChangeToState(home.Get());
    machine->ChangeToState(gallery.Get());
  }
  TrevikButton& MakeButton(ButtonType type, const engine::Ref<State>& target) {
    auto& object = world.CreateObject("button");
    // Points at the button made last, so each test clicks the one it has just created.
    uiButton = &object.AddComponent<engine::Button>();
    auto& b = object.AddComponent<TrevikButton>();
    b.buttonType = type;
    b.targetState = target;
    return b;
  }
  engine::Button* uiButton = nullptr;
};

TEST_F(TrevikButtonTest, AppStateButtonsOnlyActOnTheLeaveTarget) {
  struct Case {
    const char* name;
    engine::Ref<State> TrevikButtonTest::*target;  // null member: no target authored
    bool leaves;
  };
  const Case cases[] = {
      {"no target", nullptr, false},
      {"another state", &TrevikButtonTest::carousel, false},
      {"leave", &TrevikButtonTest::leave, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Restores the same history for every case: home visited first, gallery current.
    machine->ChangeToState(home.Get());
    machine->ChangeToState(gallery.Get());
    auto& b = MakeButton(ButtonType::AppState, c.target ? this->*c.target : engine::Ref<State>());
    uiButton->onClick.Invoke();  // a click
    EXPECT_EQ(machine->GetCurrentState(), (c.leaves ? home : gallery).Get());
    // After a leave this returns to gallery from home. In the other cases gallery is still current
    // and the call changes nothing.
    machine->ChangeToState(gallery.Get());
    b.Press();  // a press in code
    EXPECT_EQ(machine->GetCurrentState(), (c.leaves ? home : gallery).Get());
  }
}

TEST_F(TrevikButtonTest, PlainPressRaisesTheClickOnceAndAClickDoesNotLoop) {
  // Carries the leave target on purpose, to show that the type decides and not the target.
  auto& b = MakeButton(ButtonType::Plain, leave);
  int clicks = 0;
  uiButton->onClick.AddListener([&] { ++clicks; });
  b.Press();
  EXPECT_EQ(clicks, 1);
  // The count rises by exactly one, so the component's reaction to a click does not raise the
  // click again.
  uiButton->onClick.Invoke();
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(machine->GetCurrentState(), gallery.Get()) << "a plain button changes no state";
}

TEST_F(TrevikButtonTest, WithoutAButtonPressDoesNothing) {
  // Type and target would leave gallery, but the object has no UI button, so Press has no effect.
  auto& b = world.CreateObject("bare").AddComponent<TrevikButton>();
  b.buttonType = ButtonType::AppState;
  b.targetState = leave;
  b.Press();
  EXPECT_EQ(machine->GetCurrentState(), gallery.Get());
}

}  // namespace
}  // namespace lumora
