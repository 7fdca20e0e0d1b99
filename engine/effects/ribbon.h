#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace lumora::engine {

// One point along a line or trail: where it is, how wide the band is there, its colour and
// how far along the band it lies (0..1, the texture's u).
struct RibbonPoint {
  Vector3 position;
  float width = 1;
  Color color = Color::White();
  float along = 0;
};

struct RibbonVertex {
  Vector3 position;
  Vector2 uv;
  Color color;
};

// A band through `points` (in view space: x right, y up, z away from the viewer) that faces
// the viewer: two vertices per point, offset half the width either side across the band's
// direction, and two triangles per segment. `loop` joins the last point to the first.
// Fewer than two points make no band; a band past 16-bit indices is cut short. Appends to
// `vertices` and `indices`.
void BuildRibbon(const std::vector<RibbonPoint>& points, bool loop,
                 std::vector<RibbonVertex>& vertices, std::vector<std::uint16_t>& indices);

}  // namespace lumora::engine
