/*
 * Turns a fill setting into triangles covering the visible part of the unit square. FilledRegion
 * clamps the amount and builds straight fills as a single rectangle; radial fills go through
 * Radial, which picks a pivot and start angle, and Fan, which walks the square's border from
 * there. Angles are in degrees, counter-clockwise from +s.
 */
#include "platform/render/quad_fill.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/mathf.h"

namespace lumora::platform {
namespace {

using engine::Vector2;

// Points run clockwise from (s0, t0), with t up, and the two triangles share the diagonal from
// point 0 to point 2.
FillRegion Rectangle(float s0, float t0, float s1, float t1) {
  return {{{s0, t0}, {s0, t1}, {s1, t1}, {s1, t0}}, {0, 1, 2, 0, 2, 3}};
}

// Where the ray from `centre` (inside the unit square or on its border) at `degrees` leaves
// the square.
Vector2 BoundaryPoint(Vector2 centre, float degrees) {
  const float radians = degrees * engine::kDeg2Rad;
  const float dx = std::cos(radians), dy = std::sin(radians);
  float t = 2.0f;  // longer than the diagonal
  // The nearest side ahead of the ray wins: from (0.5, 0.5) at 45 degrees, both sides give t of
  // about 0.707 and the point (1, 1). The 1e-6 limits matter for pivots on a border: at 180
  // degrees rounding can leave a tiny negative dy, and with centre.y = 0 that would give t = 0 and
  // collapse the point onto the pivot.
  if (dx > 1e-6f) t = std::min(t, (1.0f - centre.x) / dx);
  if (dx < -1e-6f) t = std::min(t, -centre.x / dx);
  if (dy > 1e-6f) t = std::min(t, (1.0f - centre.y) / dy);
  if (dy < -1e-6f) t = std::min(t, -centre.y / dy);
  return {centre.x + dx * t, centre.y + dy * t};
}

// A fan about `centre` from `start` degrees through `sweep` degrees, turning by `direction`
// (+1 counter-clockwise, -1 clockwise).
FillRegion Fan(Vector2 centre, float start, float sweep, float direction) {
  // Every square corner the sweep passes must be a vertex, or the fill would cut across it.
  std::vector<float> corners;
  for (const Vector2 corner : {Vector2{0, 0}, Vector2{1, 0}, Vector2{1, 1}, Vector2{0, 1}}) {
    const Vector2 d = corner - centre;
    // A corner that is the pivot itself has no direction.
    if (d.SqrMagnitude() < 1e-10f) continue;
    const float angle = std::atan2(d.y, d.x) * engine::kRad2Deg;
    // The offset is measured along the turn. From start 90 turning clockwise, a corner at 45
    // degrees gets (45 - 90) * -1 = 45. fmod keeps the sign, hence the wrap below.
    float offset = std::fmod((angle - start) * direction, 360.0f);
    if (offset < 0) offset += 360.0f;
    // Corners at either end are left out because the start and end points already cover them.
    if (offset > 1e-3f && offset < sweep - 1e-3f) corners.push_back(offset);
  }
  // The loop above visits corners in a fixed order, but the fan needs them in sweep order.
  std::sort(corners.begin(), corners.end());
  FillRegion region;
  region.points.push_back(centre);
  region.points.push_back(BoundaryPoint(centre, start));
  for (float offset : corners) {
    region.points.push_back(BoundaryPoint(centre, start + direction * offset));
  }
  region.points.push_back(BoundaryPoint(centre, start + direction * sweep));
  for (std::uint16_t i = 1; i + 1u < region.points.size(); ++i) {
    region.indices.insert(region.indices.end(), {0, i, static_cast<std::uint16_t>(i + 1)});
  }
  return region;
}

struct Pivot {
  Vector2 centre;
  float clockwiseStart;  // degrees
};

FillRegion Radial(FillMethod method, float amount, int origin, bool clockwise) {
  static constexpr Pivot k90[] = {{{0, 0}, 90}, {{0, 1}, 0}, {{1, 1}, -90}, {{1, 0}, 180}};
  static constexpr Pivot k180[] = {
      {{0.5f, 0}, 180}, {{0, 0.5f}, 90}, {{0.5f, 1}, 0}, {{1, 0.5f}, -90}};
  static constexpr Pivot k360[] = {
      {{0.5f, 0.5f}, -90}, {{0.5f, 0.5f}, 0}, {{0.5f, 0.5f}, 90}, {{0.5f, 0.5f}, 180}};
  const std::size_t o = static_cast<std::size_t>(std::clamp(origin, 0, 3));
  const Pivot pivot = method == FillMethod::Radial90    ? k90[o]
                      : method == FillMethod::Radial180 ? k180[o]
                                                        : k360[o];
  const float total = method == FillMethod::Radial90    ? 90.0f
                      : method == FillMethod::Radial180 ? 180.0f
                                                        : 360.0f;
  // Counter-clockwise fills start from the other end of the range and turn back.
  if (clockwise) return Fan(pivot.centre, pivot.clockwiseStart, amount * total, -1.0f);
  // For Radial180 from the bottom at amount 0.5, the start is 180 - 180 = 0 and the sweep 90,
  // which fills the right half.
  return Fan(pivot.centre, pivot.clockwiseStart - total, amount * total, 1.0f);
}

}  // namespace

FillRegion FilledRegion(const QuadFill& fill) {
  if (fill.method == FillMethod::None) return Rectangle(0, 0, 1, 1);
  const float amount = engine::Clamp01(fill.amount);
  // The region has no points or indices here, so callers must accept an empty one.
  if (amount <= 0.0f) return {};
  switch (fill.method) {
    case FillMethod::Horizontal:
      // Amount 0.25 from the right covers s from 0.75 to 1; any origin other than 1 fills from the
      // left.
      return fill.origin == 1 ? Rectangle(1 - amount, 0, 1, 1) : Rectangle(0, 0, amount, 1);
    case FillMethod::Vertical:
      return fill.origin == 1 ? Rectangle(0, 1 - amount, 1, 1) : Rectangle(0, 0, 1, amount);
    case FillMethod::Radial90:
    case FillMethod::Radial180:
    case FillMethod::Radial360:
      return Radial(fill.method, amount, fill.origin, fill.clockwise);
    case FillMethod::None:
      break;
  }
  return Rectangle(0, 0, 1, 1);
}

}  // namespace lumora::platform
