#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/mesh.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// Holds the mesh that the MeshRenderer on the same object draws.
class MeshFilter : public Component {
 public:
  Ref<Mesh> mesh;

  static void Describe(TypeBuilder<MeshFilter>& t);
};

}  // namespace lumora::engine
