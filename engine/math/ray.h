#pragma once

#include "engine/math/vector.h"

namespace lumora::engine {

// A half-line for physics and AR ray casts; queries normalise the direction.
struct Ray {
  Vector3 origin;
  Vector3 direction;
  Vector3 GetPoint(float distance) const { return origin + direction.Normalized() * distance; }
};

}  // namespace lumora::engine
