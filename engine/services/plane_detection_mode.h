#pragma once

namespace lumora::engine {

// Which kinds of surface an AR session looks for; bit flags, as content stores them.
enum class PlaneDetectionMode : int { None = 0, Horizontal = 1, Vertical = 2 };
constexpr PlaneDetectionMode operator|(PlaneDetectionMode a, PlaneDetectionMode b) {
  return static_cast<PlaneDetectionMode>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr bool Detects(PlaneDetectionMode mode, PlaneDetectionMode kind) {
  return (static_cast<int>(mode) & static_cast<int>(kind)) != 0;
}

}  // namespace lumora::engine
