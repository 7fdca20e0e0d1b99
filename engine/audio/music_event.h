#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "engine/math/animation_curve.h"

namespace lumora::engine {

// One authored event on a music track: a moment (start == end) or a span of samples, with an
// optional payload.
struct MusicEvent {
  using Payload = std::variant<std::monostate, int, float, std::string, AnimationCurve>;

  std::int64_t startSample = 0;
  std::int64_t endSample = 0;
  Payload payload;

  bool IsOneOff() const { return endSample <= startSample; }

  bool HasTextPayload() const { return std::holds_alternative<std::string>(payload); }
  bool HasIntPayload() const { return std::holds_alternative<int>(payload); }
  bool HasFloatPayload() const { return std::holds_alternative<float>(payload); }
  bool HasCurvePayload() const { return std::holds_alternative<AnimationCurve>(payload); }

  // The payload's value, or empty / 0 when the event carries another kind.
  const std::string& GetTextValue() const;
  int GetIntValue() const;
  float GetFloatValue() const;
  // The curve spans the event: its time 0 is the start sample and 1 the end sample. 0 without
  // a curve; a one-off event reads the curve at time 0.
  float GetValueOfCurveAtTime(std::int64_t sample) const;
};

}  // namespace lumora::engine
