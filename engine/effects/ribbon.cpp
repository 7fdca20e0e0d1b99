#include "engine/effects/ribbon.h"

#include <algorithm>
#include <cmath>

namespace lumora::engine {

void BuildRibbon(const std::vector<RibbonPoint>& points, bool loop,
                 std::vector<RibbonVertex>& vertices, std::vector<std::uint16_t>& indices) {
  // Indices are 16-bit: a band that would pass them is cut short.
  const std::size_t room = (65535 - std::min<std::size_t>(vertices.size(), 65535)) / 2;
  const std::size_t n = std::min(points.size(), room);
  if (n < 2) return;
  const auto base = static_cast<std::uint16_t>(vertices.size());
  Vector2 lastSide{0, 1};
  for (std::size_t i = 0; i < n; ++i) {
    // The direction through the point: from its neighbours, so joints bend smoothly.
    const std::size_t prev = i > 0 ? i - 1 : (loop ? n - 1 : i);
    const std::size_t next = i + 1 < n ? i + 1 : (loop ? 0 : i);
    const Vector3 d = points[next].position - points[prev].position;
    Vector2 side{-d.y, d.x};
    const float length = side.Magnitude();
    // Points that coincide, or a band seen end-on, keep the previous side.
    side = length > 1e-6f ? side * (1.0f / length) : lastSide;
    lastSide = side;
    const RibbonPoint& p = points[i];
    const Vector2 offset = side * (p.width * 0.5f);
    vertices.push_back(
        {{p.position.x + offset.x, p.position.y + offset.y, p.position.z}, {p.along, 1}, p.color});
    vertices.push_back(
        {{p.position.x - offset.x, p.position.y - offset.y, p.position.z}, {p.along, 0}, p.color});
  }
  const std::size_t segments = loop ? n : n - 1;
  for (std::size_t s = 0; s < segments; ++s) {
    const auto a = static_cast<std::uint16_t>(base + 2 * s);
    const auto b = static_cast<std::uint16_t>(base + 2 * ((s + 1) % n));
    indices.insert(indices.end(),
                   {a, static_cast<std::uint16_t>(a + 1), b, b, static_cast<std::uint16_t>(a + 1),
                    static_cast<std::uint16_t>(b + 1)});
  }
}

}  // namespace lumora::engine
