/*
 * Reads the payload of a music event as one kind of value, and yields a default rather than
 * throwing when another kind is held.
 */
#include "engine/audio/music_event.h"

#include <algorithm>

namespace lumora::engine {

const std::string& MusicEvent::GetTextValue() const {
  // Static, so the returned reference outlives the call.
  static const std::string kNone;
  const auto* text = std::get_if<std::string>(&payload);
  return text ? *text : kNone;
}

int MusicEvent::GetIntValue() const {
  const auto* v = std::get_if<int>(&payload);
  return v ? *v : 0;
}

float MusicEvent::GetFloatValue() const {
  const auto* v = std::get_if<float>(&payload);
  return v ? *v : 0.0f;
}

float MusicEvent::GetValueOfCurveAtTime(std::int64_t sample) const {
  const auto* curve = std::get_if<AnimationCurve>(&payload);
  if (!curve) return 0.0f;
  // A one-off has no length to divide by below.
  if (IsOneOff()) return curve->Evaluate(0.0f);
  // A span from 1000 to 3000 read at 1500 gives 0.25.
  const double t =
      static_cast<double>(sample - startSample) / static_cast<double>(endSample - startSample);
  return curve->Evaluate(static_cast<float>(std::clamp(t, 0.0, 1.0)));
}

}  // namespace lumora::engine
