/*
 * Replaces a mesh's geometry and hands out one shared mesh per primitive type, found again through
 * its asset address.
 */
#include "engine/render/mesh.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/asset_database.h"
#include "engine/core/world.h"

namespace lumora::engine {

void Mesh::SetData(MeshData data) {
  data_ = std::move(data);
  ++version_;
}

Mesh& PrimitiveMesh(World& world, PrimitiveType type) {
  const std::string name(PrimitiveName(type));
  const std::string address = "builtin/" + name;
  if (DataAsset* existing = world.assets().FindByAddress(address)) {
    if (auto* mesh = dynamic_cast<Mesh*>(existing)) return *mesh;
    throw std::logic_error("asset address " + address + " is taken by something else");
  }
  auto mesh = std::make_unique<Mesh>(MakePrimitive(type));
  mesh->SetName(name);
  // The local pointer is empty after the move, so the name is set before and the reference comes
  // from what Add returns.
  return *static_cast<Mesh*>(world.assets().Add(std::move(mesh), {}, address));
}

void AddBuiltinMeshes(World& world) {
  for (PrimitiveType type : {PrimitiveType::Sphere, PrimitiveType::Cube, PrimitiveType::Quad,
                             PrimitiveType::Plane, PrimitiveType::Cylinder}) {
    // A primitive that already exists is reused, so repeated calls add no duplicates.
    PrimitiveMesh(world, type);
  }
}

}  // namespace lumora::engine
