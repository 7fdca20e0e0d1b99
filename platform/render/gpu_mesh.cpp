/*
 * Packs a mesh's separate vertex arrays into one interleaved buffer, uploads it with the indices,
 * and draws the result as triangles. The constructor records the buffers and attribute layout in a
 * vertex array object, which is all that drawing has to bind. Bone data sits in a second vertex
 * buffer attached to the same object. The GL context must be current for both uploading and
 * drawing.
 */
#include "platform/render/gpu_mesh.h"

#include "platform/render/color_bytes.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace lumora::platform {
namespace {

// The members fill 36 bytes, at offsets 0, 12, 24 and 32; the attribute pointers in the
// constructor must match their types and counts.
struct MeshVertex {
  float position[3];
  float normal[3];
  float uv[2];
  std::uint8_t color[4];
};

}  // namespace

GpuMesh::GpuMesh(const engine::MeshData& mesh)
    : indexCount_(static_cast<std::uint32_t>(mesh.indices.size())) {
  std::vector<MeshVertex> packed(mesh.positions.size());
  for (std::size_t i = 0; i < packed.size(); ++i) {
    MeshVertex& v = packed[i];
    const engine::Vector3 p = mesh.positions[i];
    // The optional arrays are checked per vertex, so one shorter than positions falls back to the
    // default just for the vertices it lacks.
    const engine::Vector3 n = i < mesh.normals.size() ? mesh.normals[i] : engine::Vector3{};
    const engine::Vector2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : engine::Vector2{};
    const engine::Color c = i < mesh.colors.size() ? mesh.colors[i] : engine::Color::White();
    v = {{p.x, p.y, p.z},
         {n.x, n.y, n.z},
         {uv.x, uv.y},
         {ColorByte(c.r), ColorByte(c.g), ColorByte(c.b), ColorByte(c.a)}};
  }
  GLuint vao = 0, buffers[2] = {0, 0};
  glGenVertexArrays(1, &vao);
  glGenBuffers(2, buffers);
  vao_ = GlVertexArray(vao);
  vertices_ = GlBuffer(buffers[0]);
  indices_ = GlBuffer(buffers[1]);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, buffers[0]);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(MeshVertex)),
               packed.data(), GL_STATIC_DRAW);
  // The element buffer binding is part of the vertex array's state, so this must happen while vao
  // is bound; Draw then finds the indices by itself.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, buffers[1]);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
               mesh.indices.data(), GL_STATIC_DRAW);
  constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, uv)));
  glEnableVertexAttribArray(3);
  // Normalised, so a byte of 255 reaches the shader as 1.0 and 0 as 0.0.
  glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
  // Adds its attributes to whichever vertex array is bound, so it has to run before the unbind
  // below.
  if (!mesh.boneWeights.empty()) UploadSkin(mesh);
  glBindVertexArray(0);
}

void GpuMesh::UploadSkin(const engine::MeshData& mesh) {
  struct SkinVertex {
    float bones[4];
    float weights[4];
  };
  // Value-initialised, so vertices past the end of boneWeights keep zero bones and weights.
  std::vector<SkinVertex> packed(mesh.positions.size());
  for (std::size_t i = 0; i < packed.size() && i < mesh.boneWeights.size(); ++i) {
    const engine::BoneWeight& w = mesh.boneWeights[i];
    for (int k = 0; k < 4; ++k) {
      packed[i].bones[k] = static_cast<float>(w.bones[k]);
      packed[i].weights[k] = w.weights[k];
    }
  }
  GLuint buffer = 0;
  glGenBuffers(1, &buffer);
  skin_ = GlBuffer(buffer);
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(packed.size() * sizeof(SkinVertex)),
               packed.data(), GL_STATIC_DRAW);
  constexpr auto stride = static_cast<GLsizei>(sizeof(SkinVertex));
  glEnableVertexAttribArray(4);
  glVertexAttribPointer(4, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(SkinVertex, bones)));
  glEnableVertexAttribArray(5);
  glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(SkinVertex, weights)));
}

void GpuMesh::Draw() const {
  glBindVertexArray(vao_.get());
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(indexCount_), GL_UNSIGNED_INT, nullptr);
  // Keeps a later element buffer bind from changing this mesh's indices.
  glBindVertexArray(0);
}

}  // namespace lumora::platform
