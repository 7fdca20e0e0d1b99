#pragma once

#include <cstdint>

#include "engine/render/mesh_data.h"
#include "platform/render/gl_handle.h"

namespace lumora::platform {

// A mesh uploaded once into vertex and index buffers. Missing normals read as zero, missing
// texture coordinates as (0, 0), missing colours as white. Bone weights, when the mesh has
// them, go into a buffer of their own.
class GpuMesh {
 public:
  explicit GpuMesh(const engine::MeshData& mesh);

  void Draw() const;
  std::uint32_t indexCount() const { return indexCount_; }
  // Carries bone indices and weights (attributes 4 and 5) for skinned drawing.
  bool skinned() const { return static_cast<bool>(skin_); }

 private:
  void UploadSkin(const engine::MeshData& mesh);

  GlVertexArray vao_;
  GlBuffer vertices_;
  GlBuffer indices_;
  GlBuffer skin_;
  std::uint32_t indexCount_ = 0;
};

}  // namespace lumora::platform
