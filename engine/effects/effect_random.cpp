/*
 * Maps uniform draws from Next() to evenly spread directions and points, advancing the seeded
 * state each time.
 */
#include "engine/effects/effect_random.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace lumora::engine {

Vector3 EffectRandom::OnUnitSphere() {
  const float z = Range(-1, 1);
  const float angle = Range(0, 2 * kPi);
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

Vector3 EffectRandom::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Next()); }

Vector2 EffectRandom::InsideUnitCircle() {
  const float angle = Range(0, 2 * kPi);
  // Area grows with radius squared: a draw of 0.25 gives radius 0.5.
  const float r = std::sqrt(Next());
  return {r * std::cos(angle), r * std::sin(angle)};
}

}  // namespace lumora::engine
