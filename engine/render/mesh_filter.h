#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/mesh.h"

namespace lumora::engine {

// Holds the mesh that the MeshRenderer on the same object draws.
class MeshFilter : public Component {
 public:
  Ref<Mesh> mesh;
};

}  // namespace lumora::engine
