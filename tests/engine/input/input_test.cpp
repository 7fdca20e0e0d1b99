/*
 * Feeds raw press, move and release events into Input and checks what game code reads back. Touch
 * and mouse events queue up until the next frame polls them, so a test injects first, runs a frame
 * and only then reads. The mouse shows up in the same touch list, while sensor values and
 * vibration requests are set or counted at once, with no frame in between.
 */
#include <gtest/gtest.h>

#include "engine/core/frame_runner.h"
#include "engine/input/input.h"

namespace lumora::engine {
namespace {

TEST(InputTest, EachTouchChangesPhaseOncePerFrame) {
  FrameRunner runner;
  Input& input = runner.world().Global<Input>();
  // Frame one shows only the press, at x = 10. Frame two applies the move and the release
  // together, giving x = 15 and a delta of 15 - 10 = 5.
  input.TouchDown(4, {10, 10});
  input.TouchMove(4, {15, 10});
  input.TouchUp(4);
  EXPECT_EQ(input.touchCount(), 0);  // nothing applies before the poll
  runner.RunFrame();
  ASSERT_EQ(input.touchCount(), 1);
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.GetTouch(0).position, (Vector2{10, 10}));
  runner.RunFrame();  // the move and the release waited for the press's frame to pass
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.GetTouch(0).position, (Vector2{15, 10}));
  EXPECT_EQ(input.GetTouch(0).deltaPosition, (Vector2{5, 0}));
  runner.RunFrame();
  EXPECT_EQ(input.touchCount(), 0);
}

TEST(InputTest, HeldTouchIsStationaryAndMouseIsTouchZero) {
  FrameRunner runner;
  Input& input = runner.world().Global<Input>();
  input.MouseDown({100, 200});
  runner.RunFrame();
  EXPECT_TRUE(input.GetMouseButtonDown());
  EXPECT_EQ(input.GetTouch(0).fingerId, 0);
  runner.RunFrame();
  EXPECT_EQ(input.GetTouch(0).phase, TouchPhase::Stationary);
  EXPECT_TRUE(input.GetMouseButton());
  EXPECT_FALSE(input.GetMouseButtonDown());
  input.MouseMove({120, 200});
  // The release can share a frame with the move because the press was already shown in an earlier
  // one.
  input.MouseUp();
  runner.RunFrame();
  EXPECT_TRUE(input.GetMouseButtonUp());
  EXPECT_EQ(input.mousePosition(), (Vector2{120, 200}));
}

TEST(InputTest, SensorsAndVibrationAreInjectable) {
  FrameRunner runner;
  Input& input = runner.world().Global<Input>();
  input.gyro().supported = true;
  input.gyro().attitude = Quaternion::Euler(0, 90, 0);
  input.SetAcceleration({0, 0, -1});
  int buzzes = 0;
  input.OnVibrate.Add([&] { ++buzzes; });
  input.Vibrate();
  EXPECT_TRUE(input.gyro().supported);
  EXPECT_EQ(input.acceleration(), (Vector3{0, 0, -1}));
  EXPECT_EQ(buzzes, 1);
  EXPECT_EQ(input.vibrationCount(), 1);
}

}  // namespace
}  // namespace lumora::engine
