#pragma once

#include <algorithm>
#include <cmath>

namespace lumora::engine {

// The floor of the level scale: silence. Mixer levels are stored in decibels, so a linear 0
// needs a finite stand-in.
inline constexpr float kSilenceDecibels = -144.0f;

// Linear amplitude (1 = unity) to decibels; 0 or less is silence.
inline float LinearToDecibels(float linear) {
  if (!(linear > 0.0f)) return kSilenceDecibels;
  return 20.0f * std::log10(linear);
}

// Decibels to a linear gain, unclamped above unity (a mixer may boost). The silence floor and
// anything below it is exactly 0, so a level written as silence reads back as silence.
inline float DecibelsToGain(float decibels) {
  if (!(decibels > kSilenceDecibels)) return 0.0f;
  return std::pow(10.0f, decibels / 20.0f);
}

// Decibels to a linear level in 0..1, as volume controls show it.
inline float DecibelsToLinear(float decibels) {
  return std::clamp(DecibelsToGain(decibels), 0.0f, 1.0f);
}

}  // namespace lumora::engine
