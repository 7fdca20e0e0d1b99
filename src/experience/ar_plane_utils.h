#pragma once

#include <vector>

#include "engine/math/vector.h"

namespace lumora {

// Geometry on plane boundaries (lists of 2D points in the plane's space).
struct ARPlaneUtils {
  // How often the closed boundary winds around `point`: non-zero means inside.
  static int WindingNumber(engine::Vector2 point, const std::vector<engine::Vector2>& boundary);
  // a.x * b.y - a.y * b.x: which side of a that b turns to.
  static float GetCrossDirection(engine::Vector2 a, engine::Vector2 b) {
    return a.x * b.y - a.y * b.x;
  }
};

}  // namespace lumora
