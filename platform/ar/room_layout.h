#pragma once

#include "engine/math/vector.h"

namespace lumora::platform::room {

// The simulated room, in session space (metres, y up): what the AR camera "sees" and where
// its surfaces are detected.
constexpr float kMinX = -2, kMaxX = 2;
constexpr float kMinZ = -1.5f, kMaxZ = 3.5f;
constexpr float kHeight = 2.5f;
constexpr engine::Vector3 kTableTop{0.6f, 0.75f, 1.8f};
constexpr engine::Vector2 kTableHalf{0.5f, 0.35f};
constexpr float kTableThickness = 0.04f;
constexpr float kLegHalf = 0.025f;
constexpr engine::Vector3 kLamp{0, 2.4f, 1};

}  // namespace lumora::platform::room
