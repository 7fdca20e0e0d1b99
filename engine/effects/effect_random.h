#pragma once

#include <cstdint>

#include "engine/math/vector.h"

namespace lumora::engine {

// A small seeded generator (xorshift32), so an effect with a fixed seed plays the same way on
// every run and every machine.
class EffectRandom {
 public:
  explicit EffectRandom(std::uint32_t seed = 1) { Seed(seed); }
  void Seed(std::uint32_t seed) { state_ = seed != 0 ? seed : 0x9E3779B9u; }

  // Uniform in [0, 1).
  float Next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ >> 8) * (1.0f / 16777216.0f);
  }
  float Range(float min, float max) { return min + (max - min) * Next(); }
  // Uniform on the unit sphere.
  Vector3 OnUnitSphere();
  // Uniform inside the unit sphere.
  Vector3 InsideUnitSphere();
  // Uniform inside the unit disc, in x and y.
  Vector2 InsideUnitCircle();

 private:
  std::uint32_t state_ = 1;
};

}  // namespace lumora::engine
