/*
 * Leaves timed points behind a moving object and turns them into a band. LateUpdate advances a
 * clock, drops points that have reached the age limit, then adds one when the object has moved far
 * enough. points_ runs from oldest to newest, and WorldPoints reads it backwards so that the band
 * starts at the object.
 */
#include "engine/effects/trail_renderer.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/effects/effects_scene.h"

namespace lumora::engine {

std::vector<RibbonPoint> TrailRenderer::WorldPoints() const {
  std::vector<RibbonPoint> band;
  if (points_.empty()) return band;
  band.reserve(points_.size() + 1);
  const Vector3 head = transform().position();
  // Points are laid only every minVertexDistance, so the current position goes in front to keep
  // the band attached in between.
  if (Vector3::Distance(head, points_.back().position) > 1e-6f) band.push_back({head});
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) band.push_back({it->position});
  Style(band);
  return band;
}

void TrailRenderer::LateUpdate() {
  clock_ += world().time().deltaTime;
  std::erase_if(points_, [&](const TrailPoint& p) { return clock_ - p.bornAt >= time; });
  // Comes after the expiry, so a trail that stops emitting still shrinks away.
  if (!emitting) return;
  const Vector3 here = transform().position();
  if (points_.empty() || Vector3::Distance(here, points_.back().position) >= minVertexDistance) {
    points_.push_back({here, clock_});
  }
}

void TrailRenderer::OnEnable() { world().Global<EffectsScene>().Register(*this); }

void TrailRenderer::OnDisable() {
  world().Global<EffectsScene>().Unregister(*this);
  points_.clear();  // a trail does not streak across the jump of a re-enabled object
}

void TrailRenderer::Describe(TypeBuilder<TrailRenderer>& t) {
  t.field("time", &TrailRenderer::time)
      .field("minVertexDistance", &TrailRenderer::minVertexDistance)
      .field("emitting", &TrailRenderer::emitting)
      .method("Clear", &TrailRenderer::Clear);
  DescribeBand(t);
}

}  // namespace lumora::engine
