/*
 * Feeds hand-made SDL events to WindowInput and checks what the engine's Input then reports as
 * touches, gyroscope attitude and acceleration. The fixture's helpers build the events and pass
 * them on with the screen fit; RunFrame then has to run before the touches are read, while
 * attitude and acceleration can be read straight after an event. EndFrame ends a shake.
 */
#include "platform/window/window_input.h"

#include <gtest/gtest.h>

#include "engine/core/frame_runner.h"
#include "engine/input/input.h"
#include "engine/math/quaternion.h"

namespace lumora::platform {
namespace {

using engine::Vector2;

// A 540x960 window showing the default 1080x1920 screen: one window unit is two pixels.
class WindowInputTest : public ::testing::Test {
 protected:
  // Sends one mouse event and remembers its position, so that the next motion event carries the
  // right relative movement.
  void Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so only the member that belongs to the type may be filled in.
    if (type == SDL_MOUSEMOTION) {
      e.motion.xrel = x - lastX_;
      e.motion.yrel = y - lastY_;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    // Button events update the position too, so a drag is measured from where the button went
    // down.
    lastX_ = x;
    lastY_ = y;
    window.Handle(e, fit);
  }
  void Key(Uint32 type, SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    window.Handle(e, fit);
  }
  // Null when there is no touch with this id.
  const engine::Touch* Finger(int id) { return input.FindTouch(id); }

  engine::FrameRunner runner;
  // The order of these members matters: the input lives in the runner's world, and the window
  // input is built on it.
  engine::Input& input = runner.world().Global<engine::Input>();
  WindowInput window{input};
  ScreenFit fit = ScreenFit::Of(1080, 1920, 540, 960);
  int lastX_ = 0, lastY_ = 0;
};

TEST_F(WindowInputTest, LeftButtonIsTouchZeroInScreenPixels) {
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 60);
  runner.RunFrame();
  ASSERT_NE(Finger(0), nullptr);
  EXPECT_EQ(Finger(0)->phase, engine::TouchPhase::Began);
  // x is 100 * 2 = 200, and y is flipped: 1920 - 60 * 2 = 1800.
  EXPECT_EQ(Finger(0)->position, (Vector2{200, 1800}));
  Mouse(SDL_MOUSEMOTION, 110, 60);
  runner.RunFrame();
  EXPECT_EQ(Finger(0)->position, (Vector2{220, 1800}));
  Mouse(SDL_MOUSEBUTTONUP, 110, 60);
  runner.RunFrame();
  // A lifted finger can still be found in the frame that ends it.
  EXPECT_EQ(Finger(0)->phase, engine::TouchPhase::Ended);
  EXPECT_EQ(Finger(1), nullptr);
}

TEST_F(WindowInputTest, ShiftAddsAMirroredSecondFingerThatFollowsAndLifts) {
  Key(SDL_KEYDOWN, SDLK_LSHIFT);
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 60);
  runner.RunFrame();
  ASSERT_NE(Finger(1), nullptr);
  // Mirrored through the screen's centre: 1080 - 200 = 880 and 1920 - 1800 = 120.
  EXPECT_EQ(Finger(1)->position, (Vector2{880, 120}));
  Mouse(SDL_MOUSEMOTION, 120, 80);
  runner.RunFrame();
  EXPECT_EQ(Finger(0)->position, (Vector2{240, 1760}));
  EXPECT_EQ(Finger(1)->position, (Vector2{840, 160}));
  Key(SDL_KEYUP, SDLK_LSHIFT);  // letting go of Shift lifts only the second finger
  runner.RunFrame();
  EXPECT_EQ(Finger(1)->phase, engine::TouchPhase::Ended);
  // The mouse button is still down and the mouse hasn't moved, so the first finger goes on
  // undisturbed.
  EXPECT_EQ(Finger(0)->phase, engine::TouchPhase::Stationary);
  Key(SDL_KEYDOWN, SDLK_RSHIFT);  // and pressing it again while pressed puts it back
  runner.RunFrame();
  ASSERT_NE(Finger(1), nullptr);
  EXPECT_EQ(Finger(1)->phase, engine::TouchPhase::Began);
  Mouse(SDL_MOUSEBUTTONUP, 120, 80);
  runner.RunFrame();
  EXPECT_EQ(Finger(0)->phase, engine::TouchPhase::Ended);
  EXPECT_EQ(Finger(1)->phase, engine::TouchPhase::Ended);
}

TEST_F(WindowInputTest, ArrowKeysAndRightDragTurnTheGyroscope) {
  EXPECT_TRUE(input.gyro().supported);
  Key(SDL_KEYDOWN, SDLK_UP);
  Key(SDL_KEYDOWN, SDLK_UP, true);  // held keys keep turning
  Key(SDL_KEYDOWN, SDLK_RIGHT);
  // Each key event turns by 5 degrees: the press and the repeat of Up make -10, the single Right
  // makes 5.
  const engine::Quaternion keys = engine::Quaternion::Euler(-10, 5, 0);
  EXPECT_NEAR(engine::Quaternion::Angle(input.gyro().attitude, keys), 0, 1e-3);

  Mouse(SDL_MOUSEMOTION, 100, 100);  // moving without the right button does not turn
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 100, SDL_BUTTON_RIGHT);
  Mouse(SDL_MOUSEMOTION, 140, 100);  // 40 units right: 10 degrees
  Mouse(SDL_MOUSEBUTTONUP, 140, 100, SDL_BUTTON_RIGHT);
  Mouse(SDL_MOUSEMOTION, 200, 100);
  // A quarter of a degree per unit, so the 40 units add 10 to the 5 from the arrow key. The 60
  // units moved after the release add nothing.
  const engine::Quaternion dragged = engine::Quaternion::Euler(-10, 15, 0);
  EXPECT_NEAR(engine::Quaternion::Angle(input.gyro().attitude, dragged), 0, 1e-3);
  runner.RunFrame();
  EXPECT_EQ(Finger(0), nullptr);  // the right button is not a touch
}

TEST_F(WindowInputTest, SpaceShakesForOneFrame) {
  Key(SDL_KEYDOWN, SDLK_SPACE);
  runner.RunFrame();
  EXPECT_EQ(input.acceleration(), WindowInput::kShake);
  // Called after the frame has run, so that frame still sees the shake and the next one is at
  // rest.
  window.EndFrame();
  EXPECT_EQ(input.acceleration(), WindowInput::kAtRest);
  Key(SDL_KEYDOWN, SDLK_SPACE, true);  // a held key does not shake again
  EXPECT_EQ(input.acceleration(), WindowInput::kAtRest);
}

}  // namespace
}  // namespace lumora::platform
