#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace lumora::platform {

// A 0..1 colour channel as the byte the vertex formats carry (rounded, clamped).
inline std::uint8_t ColorByte(float channel) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

}  // namespace lumora::platform
