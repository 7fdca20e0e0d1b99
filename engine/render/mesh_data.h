#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/matrix4x4.h"

namespace lumora::engine {

// Up to four bones that move one vertex, with weights that add up to one.
struct BoneWeight {
  std::uint16_t bones[4] = {0, 0, 0, 0};
  float weights[4] = {0, 0, 0, 0};
};

// Triangle geometry on the CPU. Front faces wind clockwise as seen from the side their
// normal points to (left-handed, y up), so for a front face cross(b - a, c - a) points
// along the normal.
struct MeshData {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;        // empty, or one per position
  std::vector<Vector2> uvs;            // empty, or one per position
  std::vector<Color> colors;           // empty, or one per position
  std::vector<std::uint32_t> indices;  // three per triangle
  // Skinned and normal-mapped meshes (models) also carry these.
  std::vector<Vector4> tangents;        // empty, or one per position; w is the handedness
  std::vector<BoneWeight> boneWeights;  // empty, or one per position
  std::vector<Matrix4x4> bindposes;     // mesh space to each bone's space, by bone index

  std::size_t vertexCount() const { return positions.size(); }
  std::size_t triangleCount() const { return indices.size() / 3; }

  // Empty when the arrays agree with each other; otherwise what is wrong, in words.
  std::string Validate() const;
  // Smooth normals: each vertex gets the area-weighted average of its triangles' normals.
  void RecalculateNormals();
};

}  // namespace lumora::engine
