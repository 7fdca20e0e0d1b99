#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"
#include "engine/services/ar_service.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// The component on each object an ARPlaneManager keeps for a detected plane: the plane as the
// platform last reported it (its pose in session space, alignment and boundary). With a
// MeshFilter on its object it shapes the mesh to the boundary: a fan from the middle, faint
// there and stronger towards the edge (vertex alpha), so a template only chooses the look.
class ARTrackedPlane : public Component {
 public:
  const ARPlane& plane() const { return plane_; }
  TrackableId trackableId() const { return plane_.id; }
  const std::vector<Vector2>& boundary() const { return plane_.boundary; }
  PlaneAlignment alignment() const { return plane_.alignment; }

  // For the manager: takes the reported plane and moves the object onto it.
  void Apply(const ARPlane& plane, const Pose& worldPose);

  static void Describe(TypeBuilder<ARTrackedPlane>& t);

 private:
  void ShapeMesh();

  ARPlane plane_;
  std::unique_ptr<Mesh> mesh_;
};

}  // namespace lumora::engine
