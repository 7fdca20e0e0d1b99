/*
 * Shapes bands for drawing: points are placed in world space, then given a width and colour by how
 * far along the band they lie. WorldPoints builds a fresh list on each call and passes it to
 * Style, so edits to positions or style show in the next call. Enabling puts the renderer in the
 * world's EffectsScene and disabling takes it out.
 */
#include "engine/effects/line_renderer.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/effects/effects_scene.h"

namespace lumora::engine {

float BandStyle::WidthAt(float along) const {
  const float curve = widthCurve.keys().empty() ? 1.0f : widthCurve.Evaluate(along);
  return curve * widthMultiplier;
}

Color BandStyle::ColorAt(float along) const { return colorGradient.Evaluate(along); }

// Lengths are summed first because each fraction needs the total: gaps of 1 and 3 give 0, 0.25 and
// 1. The first point's along must arrive as 0, since the summing loop starts at the second point.
// If all points coincide, each gets 0.
void BandStyle::Style(std::vector<RibbonPoint>& points) const {
  float total = 0;
  for (std::size_t i = 1; i < points.size(); ++i) {
    total += Vector3::Distance(points[i - 1].position, points[i].position);
    points[i].along = total;
  }
  for (RibbonPoint& p : points) {
    p.along = total > 0 ? p.along / total : 0;
    p.width = WidthAt(p.along);
    p.color = ColorAt(p.along);
  }
}

void LineRenderer::SetPositionCount(int count) {
  positions.resize(static_cast<std::size_t>(count < 0 ? 0 : count));
}

void LineRenderer::SetPosition(int index, Vector3 position) {
  if (index >= 0 && index < positionCount()) positions[static_cast<std::size_t>(index)] = position;
}

Vector3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return {};
  return positions[static_cast<std::size_t>(index)];
}

std::vector<RibbonPoint> LineRenderer::WorldPoints() const {
  std::vector<RibbonPoint> points;
  points.reserve(positions.size() + (loop ? 1 : 0));
  for (const Vector3& p : positions) {
    points.push_back({useWorldSpace ? p : transform().TransformPoint(p)});
  }
  Style(points);
  return points;
}

void LineRenderer::OnEnable() { world().Global<EffectsScene>().Register(*this); }
// The scene holds a bare pointer, so this has to run before the renderer is destroyed.
void LineRenderer::OnDisable() { world().Global<EffectsScene>().Unregister(*this); }

void LineRenderer::Describe(TypeBuilder<LineRenderer>& t) {
  t.field("positions", &LineRenderer::positions)
      .field("useWorldSpace", &LineRenderer::useWorldSpace)
      .field("loop", &LineRenderer::loop)
      .method("SetWidthMultiplier", &LineRenderer::SetWidthMultiplier)
      .method("SetColor", &LineRenderer::SetColor);
  DescribeBand(t);
}

}  // namespace lumora::engine
