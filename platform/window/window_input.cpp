/*
 * Translates SDL mouse and key events into touches, gyroscope attitude and acceleration on the
 * engine's input. Handle keeps the state of buttons, Shift and pointer between events, because a
 * second finger depends on the left button and Shift together, whichever came first. The attitude
 * builds up in pitch_ and yaw_, and a shake set by Handle stays until EndFrame restores the
 * resting acceleration.
 */
#include "platform/window/window_input.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/math/quaternion.h"

namespace lumora::platform {

WindowInput::WindowInput(engine::Input& input) : input_(input) { input_.gyro().supported = true; }

// Point reflection through the centre: on a 1080 by 1920 screen (100, 200) becomes (980, 1720).
engine::Vector2 WindowInput::Mirrored(engine::Vector2 p) const {
  return {static_cast<float>(fit_.screenWidth) - p.x, static_cast<float>(fit_.screenHeight) - p.y};
}

// Acts only on a change, so the repeated key-down events of a held Shift do not put touch 1 down
// again.
void WindowInput::SetSecondFinger(bool down) {
  if (down == secondFinger_) return;
  secondFinger_ = down;
  if (down) {
    input_.TouchDown(1, Mirrored(position_));
  } else {
    input_.TouchUp(1);
  }
}

// Both angles are running totals in degrees. Only pitch is limited: at 87, a key step of 5 stops
// at 89.
void WindowInput::Turn(float pitchDegrees, float yawDegrees) {
  // Looking straight up or down is as far as a held phone turns.
  pitch_ = std::clamp(pitch_ + pitchDegrees, -89.0f, 89.0f);
  yaw_ += yawDegrees;
  input_.gyro().attitude = engine::Quaternion::Euler(pitch_, yaw_, 0);
}

void WindowInput::Handle(const SDL_Event& event, const ScreenFit& fit) {
  // Kept for Mirrored, which needs the screen's size and has no fit passed to it.
  fit_ = fit;
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_RIGHT) looking_ = true;
      if (event.button.button != SDL_BUTTON_LEFT || pressed_) break;
      pressed_ = true;
      position_ =
          fit.ToScreen(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      input_.MouseDown(position_);
      // Shift may already be down when the button goes down; if it comes later, the key case below
      // adds the finger.
      SetSecondFinger(shiftHeld_);
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_RIGHT) looking_ = false;
      if (event.button.button != SDL_BUTTON_LEFT || !pressed_) break;
      pressed_ = false;
      input_.MouseUp();
      SetSecondFinger(false);
      break;
    case SDL_MOUSEMOTION:
      // Independent of the left button, so one motion can both turn the gyroscope and move a
      // touch. A drag of 40 units turns 40 * 0.25 = 10 degrees.
      if (looking_) {
        Turn(static_cast<float>(event.motion.yrel) * kDegreesPerPixel,
             static_cast<float>(event.motion.xrel) * kDegreesPerPixel);
      }
      position_ =
          fit.ToScreen(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      input_.MouseMove(position_);
      if (pressed_ && secondFinger_) input_.TouchMove(1, Mirrored(position_));
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const bool down = event.type == SDL_KEYDOWN;
      switch (event.key.keysym.sym) {
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
          shiftHeld_ = down;
          if (pressed_) SetSecondFinger(down);
          break;
        case SDLK_UP:
          if (down) Turn(-kDegreesPerKey, 0);
          break;
        case SDLK_DOWN:
          if (down) Turn(kDegreesPerKey, 0);
          break;
        case SDLK_LEFT:
          if (down) Turn(0, -kDegreesPerKey);
          break;
        case SDLK_RIGHT:
          if (down) Turn(0, kDegreesPerKey);
          break;
        case SDLK_SPACE:
          // Key repeats are ignored, so holding Space gives one shake and not one for every
          // repeat.
          if (down && !event.key.repeat) {
            shaking_ = true;
            input_.SetAcceleration(kShake);
          }
          break;
        default:
          break;
      }
      break;
    }
    default:
      break;
  }
}

void WindowInput::EndFrame() {
  if (!shaking_) return;
  shaking_ = false;
  input_.SetAcceleration(kAtRest);
}

}  // namespace lumora::platform
