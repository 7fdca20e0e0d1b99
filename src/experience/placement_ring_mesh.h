#pragma once

#include <memory>

#include "engine/core/component.h"
#include "engine/render/mesh.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The placement marker's shape, made when it wakes into the MeshFilter on its object: a flat
// ring lying on the surface, a faint disc inside it, and a chevron on its +z side, which
// points at the camera once the preview faces it. Vertex colours carry the parts' opacity;
// the material's colour (good or bad) tints all of it.
class PlacementRingMesh : public engine::Component {
 public:
  float innerRadius = 0.22f;
  float outerRadius = 0.3f;
  int segments = 64;

  static engine::MeshData Build(float innerRadius, float outerRadius, int segments);
  static void Describe(engine::TypeBuilder<PlacementRingMesh>& t);

 protected:
  void Awake() override;

 private:
  std::unique_ptr<engine::Mesh> mesh_;
};

}  // namespace lumora
