#include "platform/render/quad_fill.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace lumora::platform {
namespace {

using engine::Vector2;

FillRegion Rectangle(float s0, float t0, float s1, float t1) {
  return {{{s0, t0}, {s0, t1}, {s1, t1}, {s1, t0}}, {0, 1, 2, 0, 2, 3}};
}

// Where the ray from the centre at `degrees` leaves the unit square.
Vector2 BoundaryPoint(float degrees) {
  const float radians = degrees * engine::kDeg2Rad;
  const float dx = std::cos(radians), dy = std::sin(radians);
  const float scale = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
  return {0.5f + dx * scale, 0.5f + dy * scale};
}

FillRegion Radial(float amount, int origin, bool clockwise) {
  static constexpr float kStartDegrees[] = {-90.0f, 0.0f, 90.0f, 180.0f};
  const float start = kStartDegrees[std::clamp(origin, 0, 3)];
  const float sweep = amount * 360.0f;
  const float direction = clockwise ? -1.0f : 1.0f;

  FillRegion region;
  region.points.push_back({0.5f, 0.5f});
  region.points.push_back(BoundaryPoint(start));
  // The square's corners sit at odd multiples of 45 degrees; each one the sweep passes
  // must be a vertex or the fill would cut across the corner.
  const float firstCornerOffset = [&] {
    const float relative = std::fmod((start - 45.0f) * direction, 90.0f);
    return 90.0f - (relative < 0 ? relative + 90.0f : relative);
  }();
  for (float offset = firstCornerOffset; offset < sweep; offset += 90.0f) {
    region.points.push_back(BoundaryPoint(start + direction * offset));
  }
  region.points.push_back(BoundaryPoint(start + direction * sweep));
  for (std::uint16_t i = 1; i + 1u < region.points.size(); ++i) {
    region.indices.insert(region.indices.end(), {0, i, static_cast<std::uint16_t>(i + 1)});
  }
  return region;
}

}  // namespace

FillRegion FilledRegion(const QuadFill& fill) {
  if (fill.method == FillMethod::None) return Rectangle(0, 0, 1, 1);
  const float amount = engine::Clamp01(fill.amount);
  if (amount <= 0.0f) return {};
  switch (fill.method) {
    case FillMethod::Horizontal:
      return fill.origin == 1 ? Rectangle(1 - amount, 0, 1, 1) : Rectangle(0, 0, amount, 1);
    case FillMethod::Vertical:
      return fill.origin == 1 ? Rectangle(0, 1 - amount, 1, 1) : Rectangle(0, 0, 1, amount);
    case FillMethod::Radial360:
      return Radial(amount, fill.origin, fill.clockwise);
    case FillMethod::None:
      break;
  }
  return Rectangle(0, 0, 1, 1);
}

}  // namespace lumora::platform
