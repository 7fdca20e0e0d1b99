#pragma once

#include <cstdint>

#include "engine/core/data_asset.h"
#include "engine/render/mesh_data.h"
#include "engine/render/primitive_meshes.h"

namespace lumora::engine {

class World;

// Geometry as an asset, shared by the mesh filters that show it.
class Mesh : public DataAsset {
 public:
  Mesh() = default;
  explicit Mesh(MeshData data) : data_(std::move(data)) {}

  const MeshData& data() const { return data_; }
  void SetData(MeshData data);
  // Grows with each change the GPU copy must follow.
  std::uint64_t version() const { return version_; }

 private:
  MeshData data_;
  std::uint64_t version_ = 1;
};

// The world's shared instance of a built-in mesh, made on first use. It lives in the
// world's asset database at "builtin/<Name>" ("builtin/Sphere"), where content finds it.
Mesh& PrimitiveMesh(World& world, PrimitiveType type);
// Makes all of them, so scenes can refer to them before any code has asked for one.
void AddBuiltinMeshes(World& world);

}  // namespace lumora::engine
