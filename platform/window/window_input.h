#pragma once

#include <SDL.h>

#include "engine/math/vector.h"
#include "platform/window/screen_fit.h"

namespace lumora::engine {
class Input;
}

namespace lumora::platform {

// Turns a window's mouse and keys into the engine's input, the way a phone would report
// them: the left button is touch 0; holding Shift while pressing adds touch 1 mirrored about
// the screen's centre (a pinch or a two-finger turn); the arrow keys and a right-button drag
// turn the gyroscope; Space shakes the phone for one frame.
class WindowInput {
 public:
  static constexpr float kDegreesPerKey = 5.0f;
  static constexpr float kDegreesPerPixel = 0.25f;
  static constexpr engine::Vector3 kShake{0, 0, 4.0f};
  static constexpr engine::Vector3 kAtRest{0, -1, 0};

  explicit WindowInput(engine::Input& input);

  // One window event; window coordinates map to the screen through `fit`.
  void Handle(const SDL_Event& event, const ScreenFit& fit);
  // After each frame: a shake lasts one frame.
  void EndFrame();

 private:
  engine::Vector2 Mirrored(engine::Vector2 p) const;
  void SetSecondFinger(bool down);
  void Turn(float pitchDegrees, float yawDegrees);

  engine::Input& input_;
  ScreenFit fit_;
  bool pressed_ = false;
  bool secondFinger_ = false;
  bool shiftHeld_ = false;
  bool looking_ = false;  // right button held
  bool shaking_ = false;
  engine::Vector2 position_;
  float pitch_ = 0;
  float yaw_ = 0;
};

}  // namespace lumora::platform
