/*
 * Finds where a ray meets detected planes, names session states and ties the service to the
 * world's frame poll. RaycastPlanes intersects the ray with each infinite plane, moves the hit
 * into that plane's own space and asks PolygonWindingNumber whether it lies inside the boundary.
 * PumpAR's hook holds references, so it copies neither the world nor the service.
 */
#include "engine/services/ar_service.h"

#include <algorithm>
#include <cmath>

namespace lumora::engine {

std::string_view ARSessionStateName(ARSessionState state) {
  switch (state) {
    case ARSessionState::None:
      return "None";
    case ARSessionState::Unsupported:
      return "Unsupported";
    case ARSessionState::CheckingAvailability:
      return "CheckingAvailability";
    case ARSessionState::NeedsInstall:
      return "NeedsInstall";
    case ARSessionState::Installing:
      return "Installing";
    case ARSessionState::Ready:
      return "Ready";
    case ARSessionState::SessionInitializing:
      return "SessionInitializing";
    case ARSessionState::SessionTracking:
      return "SessionTracking";
  }
  return "None";
}

int PolygonWindingNumber(Vector2 point, const std::vector<Vector2>& boundary) {
  int sum = 0;
  const std::size_t n = boundary.size();
  for (std::size_t i = 0; i < n; ++i) {
    const Vector2 a = boundary[i];
    const Vector2 b = boundary[(i + 1) % n];
    const Vector2 edge = b - a;
    const Vector2 toPoint = point - a;
    const float c = edge.x * toPoint.y - edge.y * toPoint.x;
    // Half-open height ranges keep a vertex shared by two edges from counting twice. For the
    // square (0,0), (0,1), (1,1), (1,0) and the point (0.5, 0.5), the first edge gives c = -0.5
    // and adds 1; the others add nothing, so the result is 1.
    if (a.y <= point.y) {
      if (point.y < b.y && c < 0) ++sum;
    } else if (b.y <= point.y && c > 0) {
      --sum;
    }
  }
  return sum;
}

std::vector<ARRaycastHit> RaycastPlanes(const std::vector<ARPlane>& planes, const Ray& ray) {
  std::vector<ARRaycastHit> hits;
  const Vector3 dir = ray.direction.Normalized();
  if (dir.SqrMagnitude() == 0) return hits;
  for (const ARPlane& plane : planes) {
    const Vector3 normal = plane.pose.rotation * Vector3::Up();
    const float facing = Vector3::Dot(normal, dir);
    if (std::fabs(facing) < 1e-6f) continue;  // parallel to the plane
    // dir has length 1, so t is a distance: from height 2 straight down to a level plane at 0, it
    // is -2 / -1 = 2.
    const float t = Vector3::Dot(plane.pose.position - ray.origin, normal) / facing;
    // Written as a negation so that NaN is rejected along with hits behind the origin.
    if (!(t >= 0) || !std::isfinite(t)) continue;
    const Vector3 point = ray.origin + dir * t;
    const Vector3 local = Quaternion::Inverse(plane.pose.rotation) * (point - plane.pose.position);
    if (PolygonWindingNumber({local.x, local.z}, plane.boundary) == 0) continue;
    hits.push_back({plane.id, {point, plane.pose.rotation}, t});
  }
  // Planes hit at equal distance keep their order in `planes`.
  std::stable_sort(hits.begin(), hits.end(), [](const ARRaycastHit& a, const ARRaycastHit& b) {
    return a.distance < b.distance;
  });
  return hits;
}

World::HookId PumpAR(World& world, ARService& ar) {
  return world.AddFrameHook(FrameStage::Poll,
                            [&world, &ar] { ar.Update(world.time().unscaledDeltaTime); });
}

}  // namespace lumora::engine
