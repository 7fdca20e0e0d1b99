/*
 * Derives a clip's playing length and event order from its data, and describes clips, curves and
 * events to content by field name.
 */
#include "engine/animation/animation_clip.h"

#include <algorithm>

#include "engine/content/type_builder.h"

namespace lumora::engine {

// Looks at just the last key of each track and curve, so keys must be in ascending time.
void AnimationClip::Refresh() {
  float last = 0;
  for (const TransformTrack& track : tracks) {
    if (!track.times.empty()) last = std::max(last, track.times.back());
  }
  for (const ClipCurve& c : curves) {
    if (!c.curve.keys().empty()) last = std::max(last, c.curve.keys().back().time);
  }
  length_ = authoredLength > 0 ? authoredLength : last;
  // A stable sort keeps events with equal times in authored order; the animator queues them in
  // list order.
  std::stable_sort(
      events.begin(), events.end(),
      [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
}

void ClipCurve::Describe(TypeBuilder<ClipCurve>& t) {
  t.field("path", &ClipCurve::path)
      .field("property", &ClipCurve::property)
      .field("curve", &ClipCurve::curve);
}

void AnimationEvent::Describe(TypeBuilder<AnimationEvent>& t) {
  t.field("time", &AnimationEvent::time)
      .field("function", &AnimationEvent::function)
      .field("parameter", &AnimationEvent::parameter);
}

void AnimationClip::Describe(TypeBuilder<AnimationClip>& t) {
  t.field("length", &AnimationClip::authoredLength)
      .field("curves", &AnimationClip::curves)
      .field("events", &AnimationClip::events);
}

}  // namespace lumora::engine
