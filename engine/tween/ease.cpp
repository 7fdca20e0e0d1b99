/*
 * Maps a linear fraction to an eased one without keeping any state. Evaluate clamps the fraction
 * and picks a formula by ease, with the longer curves in helpers. Elastic and bounce are each
 * written for one direction and mirrored as 1 - f(1 - t) for the other, while the piecewise in-out
 * forms join two half-size curves at t = 0.5.
 */
#include "engine/tween/ease.h"

#include <cmath>

#include "engine/math/mathf.h"

namespace lumora::engine {

namespace {

constexpr float kHalfPi = kPi / 2.0f;

// Four parabolas of equal steepness that touch 1 where they meet. Since n is d squared, the first
// reaches n / (d * d) = 1 at t = 1 / d; the later ones dip to 0.75, 0.9375 and 0.984375 before
// returning to 1.
float OutBounce(float t) {
  constexpr float n = 7.5625f;
  constexpr float d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Amplitudes below 1 cannot reach the end value; the usual formulation clamps them to 1.
float InElastic(float t, float amplitude, float period) {
  // The decaying sine is not exactly 0 at t = 0, so both ends are returned directly.
  if (t <= 0.0f || t >= 1.0f) return t <= 0.0f ? 0.0f : 1.0f;
  float a = amplitude;
  float s;
  if (a < 1.0f) {
    a = 1.0f;
    s = period / 4.0f;
  } else {
    // The phase shift makes the sine -1 / a at t = 1, which the amplitude a turns into exactly 1.
    // For a = 1 this equals the quarter period used above; asin has no result for an argument over
    // 1, hence the separate branch.
    s = period / (2.0f * kPi) * std::asin(1.0f / a);
  }
  t -= 1.0f;
  return -(a * std::pow(2.0f, 10.0f * t) * std::sin((t - s) * (2.0f * kPi) / period));
}

float OutElastic(float t, float amplitude, float period) {
  return 1.0f - InElastic(1.0f - t, amplitude, period);
}

// A triangle wave between start (0) and end (1) with `flashes` legs, each leg shaped by
// `shape`, which maps [0, 1] onto [0, 1].
template <class Shape>
float FlashWave(float t, int flashes, Shape shape) {
  // At least one leg, as a count of 0 would leave the wave at its start until the very end.
  if (flashes < 1) flashes = 1;
  if (t >= 1.0f) return flashes % 2 == 1 ? 1.0f : 0.0f;
  const float s = t * static_cast<float>(flashes);
  const int leg = static_cast<int>(std::floor(s));
  // The shape sees the position within the current leg, and odd legs are flipped to run back. With
  // 3 flashes and a linear shape, t = 0.4 gives s = 1.2, leg 1, f = 0.2 and a result of 0.8.
  const float f = shape(s - static_cast<float>(leg));
  return leg % 2 == 0 ? f : 1.0f - f;
}

float InQuad(float t) { return t * t; }
float OutQuad(float t) { return t * (2.0f - t); }
float InOutQuad(float t) { return t < 0.5f ? 2.0f * t * t : -1.0f + (4.0f - 2.0f * t) * t; }

}  // namespace

// The clamp comes first because the circular eases take roots that need t within [0, 1], and the
// exponential ones compare t with exactly 0 and 1.
float Evaluate(Ease ease, float t, const EaseParams& p) {
  t = Clamp01(t);
  const float s = p.overshoot;
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kHalfPi);
    case Ease::OutSine:
      return std::sin(t * kHalfPi);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::Unset:
    case Ease::OutQuad:
      return OutQuad(t);
    case Ease::InQuad:
      return InQuad(t);
    case Ease::InOutQuad:
      return InOutQuad(t);
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      const float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutCubic:
      // The second half is the first one turned about (0.5, 0.5): t = 0.25 gives 0.0625 and t =
      // 0.75 gives 0.9375.
      return t < 0.5f ? 4.0f * t * t * t : 1.0f + 4.0f * (t - 1.0f) * (t - 1.0f) * (t - 1.0f);
    case Ease::InQuart:
      return t * t * t * t;
    case Ease::OutQuart: {
      const float u = t - 1.0f;
      return 1.0f - u * u * u * u;
    }
    case Ease::InOutQuart: {
      if (t < 0.5f) return 8.0f * t * t * t * t;
      const float u = t - 1.0f;
      return 1.0f - 8.0f * u * u * u * u;
    }
    case Ease::InQuint:
      return t * t * t * t * t;
    case Ease::OutQuint: {
      const float u = t - 1.0f;
      return 1.0f + u * u * u * u * u;
    }
    case Ease::InOutQuint: {
      if (t < 0.5f) return 16.0f * t * t * t * t * t;
      const float u = t - 1.0f;
      return 1.0f + 16.0f * u * u * u * u * u;
    }
    case Ease::InExpo:
      // The power is still 2^-10, about 0.001, at t = 0, so the exact start needs its own case.
      // OutExpo has the same gap at its end.
      return t == 0.0f ? 0.0f : std::pow(2.0f, 10.0f * (t - 1.0f));
    case Ease::OutExpo:
      return t == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * t);
    case Ease::InOutExpo:
      if (t == 0.0f || t == 1.0f) return t;
      return t < 0.5f ? 0.5f * std::pow(2.0f, 20.0f * t - 10.0f)
                      : 1.0f - 0.5f * std::pow(2.0f, -20.0f * t + 10.0f);
    case Ease::InCirc:
      return 1.0f - std::sqrt(1.0f - t * t);
    case Ease::OutCirc: {
      const float u = t - 1.0f;
      return std::sqrt(1.0f - u * u);
    }
    case Ease::InOutCirc:
      return t < 0.5f ? 0.5f * (1.0f - std::sqrt(1.0f - 4.0f * t * t))
                      : 0.5f * (std::sqrt(1.0f - (2.0f * t - 2.0f) * (2.0f * t - 2.0f)) + 1.0f);
    case Ease::InElastic:
      // A period of 0 or less selects the default, which also keeps the helper from dividing by
      // zero.
      return InElastic(t, p.amplitude, p.period > 0.0f ? p.period : 0.3f);
    case Ease::OutElastic:
      return OutElastic(t, p.amplitude, p.period > 0.0f ? p.period : 0.3f);
    case Ease::InOutElastic: {
      const float period = p.period > 0.0f ? p.period : 0.45f;
      return t < 0.5f ? 0.5f * InElastic(2.0f * t, p.amplitude, period)
                      : 0.5f + 0.5f * OutElastic(2.0f * t - 1.0f, p.amplitude, period);
    }
    case Ease::InBack:
      // Negative while t is below s / (s + 1), about 0.63 for the default overshoot: t = 0.5 gives
      // about -0.088. Callers must accept fractions outside [0, 1].
      return t * t * ((s + 1.0f) * t - s);
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return u * u * ((s + 1.0f) * u + s) + 1.0f;
    }
    case Ease::InOutBack: {
      const float s2 = s * 1.525f;
      if (t < 0.5f) {
        const float u = 2.0f * t;
        return 0.5f * (u * u * ((s2 + 1.0f) * u - s2));
      }
      const float u = 2.0f * t - 2.0f;
      return 0.5f * (u * u * ((s2 + 1.0f) * u + s2) + 2.0f);
    }
    case Ease::InBounce:
      return 1.0f - OutBounce(1.0f - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? 0.5f * (1.0f - OutBounce(1.0f - 2.0f * t))
                      : 0.5f * OutBounce(2.0f * t - 1.0f) + 0.5f;
    case Ease::Flash:
      return FlashWave(t, p.flashes, [](float f) { return f; });
    case Ease::InFlash:
      return FlashWave(t, p.flashes, InQuad);
    case Ease::OutFlash:
      return FlashWave(t, p.flashes, OutQuad);
    case Ease::InOutFlash:
      return FlashWave(t, p.flashes, InOutQuad);
  }
  // Reached only by a value that is no enumerator, such as one cast from an integer; it plays as
  // linear.
  return t;
}

}  // namespace lumora::engine
