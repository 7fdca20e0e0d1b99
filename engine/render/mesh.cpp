#include "engine/render/mesh.h"

#include <array>
#include <memory>

#include "engine/core/world.h"

namespace lumora::engine {
namespace {

struct PrimitiveMeshes {
  std::array<std::unique_ptr<Mesh>, 5> meshes;
};

}  // namespace

void Mesh::SetData(MeshData data) {
  data_ = std::move(data);
  ++version_;
}

Mesh& PrimitiveMesh(World& world, PrimitiveType type) {
  std::unique_ptr<Mesh>& slot =
      world.Global<PrimitiveMeshes>().meshes[static_cast<std::size_t>(type)];
  if (!slot) {
    slot = std::make_unique<Mesh>(MakePrimitive(type));
    slot->SetName(std::string(PrimitiveName(type)));
  }
  return *slot;
}

}  // namespace lumora::engine
