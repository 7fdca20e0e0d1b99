/*
 * Stores the reported plane, moves the object onto it and rebuilds its mesh from the boundary.
 */
#include "engine/ar/ar_tracked_plane.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/render/mesh_filter.h"

namespace lumora::engine {

void ARTrackedPlane::Apply(const ARPlane& plane, const Pose& worldPose) {
  plane_ = plane;
  transform().SetPosition(worldPose.position);
  transform().SetRotation(worldPose.rotation);
  ShapeMesh();
}

void ARTrackedPlane::ShapeMesh() {
  auto* filter = sceneObject().GetComponent<MeshFilter>();
  // Fewer than three points enclose no area, so the filter keeps the mesh it had.
  if (!filter || plane_.boundary.size() < 3) return;
  MeshData data;
  auto add = [&](Vector2 p, float alpha) {
    // The boundary is 2D in the plane's own space: its y becomes local z, with the normal along
    // local up.
    data.positions.push_back({p.x, 0, p.y});
    data.normals.push_back(Vector3::Up());
    data.uvs.push_back(p);
    data.colors.push_back({1, 1, 1, alpha});
  };
  Vector2 centre;
  for (Vector2 p : plane_.boundary) centre += p;
  centre = centre / static_cast<float>(plane_.boundary.size());
  // The centre must go in first, because the fan's triangles refer to it as vertex 0.
  add(centre, 0.25f);
  for (Vector2 p : plane_.boundary) add(p, 1.0f);
  const auto n = static_cast<std::uint32_t>(plane_.boundary.size());
  // The modulo closes the fan: four points give 0 1 2, 0 2 3, 0 3 4 and 0 4 1.
  for (std::uint32_t i = 0; i < n; ++i)
    data.indices.insert(data.indices.end(), {0, 1 + i, 1 + (i + 1) % n});
  if (!mesh_) mesh_ = std::make_unique<Mesh>();
  mesh_->SetData(std::move(data));
  filter->mesh = mesh_.get();
}

void ARTrackedPlane::Describe(TypeBuilder<ARTrackedPlane>&) {}

}  // namespace lumora::engine
