#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/effects/line_renderer.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// A band left behind its moving object: a point is dropped whenever the object has moved
// `minVertexDistance` from the last one, and each point fades out `time` seconds after it
// was dropped. The band's start (along 0) is at the object, its end at the oldest point.
class TrailRenderer : public Component, public BandStyle {
 public:
  float time = 5.0f;
  float minVertexDistance = 0.1f;
  bool emitting = true;

  struct TrailPoint {
    Vector3 position;
    float bornAt = 0;  // seconds of the trail's own clock
  };
  const std::vector<TrailPoint>& points() const { return points_; }
  void Clear() { points_.clear(); }

  // The band in world space, from the object (newest) to the oldest live point.
  std::vector<RibbonPoint> WorldPoints() const;

  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  static void Describe(TypeBuilder<TrailRenderer>& t);

 private:
  std::vector<TrailPoint> points_;  // oldest first
  float clock_ = 0;
};

}  // namespace lumora::engine
