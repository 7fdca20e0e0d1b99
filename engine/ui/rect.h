#pragma once

#include "engine/math/vector.h"

namespace lumora::engine {

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  Vector2 min() const { return {x, y}; }
  Vector2 max() const { return {x + width, y + height}; }
  Vector2 size() const { return {width, height}; }
  Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Half-open: the left and lower edges are inside, the right and upper ones are not, so a
  // point on the edge two neighbours share is in exactly one of them and an empty (or
  // negative) rectangle holds no point at all.
  bool Contains(Vector2 p) const {
    return p.x >= x && p.y >= y && p.x < x + width && p.y < y + height;
  }
  friend constexpr bool operator==(Rect, Rect) = default;
};

}  // namespace lumora::engine
