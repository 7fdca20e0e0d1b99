#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vector.h"

namespace lumora::platform {

// How much of a quad an image shows when it is partly filled (progress bars, rings).
enum class FillMethod { None, Horizontal, Vertical, Radial90, Radial180, Radial360 };

// `origin` is where the fill starts: Horizontal 0 left, 1 right; Vertical 0 bottom, 1 top;
// Radial90 turns about a corner: 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right;
// Radial180 about an edge's middle: 0 bottom, 1 left, 2 top, 3 right; Radial360 about the
// centre, starting from 0 bottom, 1 right, 2 top, 3 left. Radial fills turn clockwise or
// counter-clockwise from their start, so amount 0.5 of a clockwise Radial90 from the
// bottom-left covers the top-left half.
struct QuadFill {
  FillMethod method = FillMethod::None;
  float amount = 1.0f;
  int origin = 0;
  bool clockwise = true;
};

// The visible part of the unit square as triangles: points in (s, t) with s from the left
// edge to the right and t from the bottom edge to the top, three indices per triangle.
struct FillRegion {
  std::vector<engine::Vector2> points;
  std::vector<std::uint16_t> indices;
};

FillRegion FilledRegion(const QuadFill& fill);

}  // namespace lumora::platform
