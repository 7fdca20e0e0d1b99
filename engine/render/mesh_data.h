#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vector.h"

namespace lumora::engine {

// Triangle geometry on the CPU. Front faces wind clockwise as seen from the side their
// normal points to (left-handed, y up), so for a front face cross(b - a, c - a) points
// along the normal.
struct MeshData {
  std::vector<Vector3> positions;
  std::vector<Vector3> normals;        // empty, or one per position
  std::vector<Vector2> uvs;            // empty, or one per position
  std::vector<Color> colors;           // empty, or one per position
  std::vector<std::uint32_t> indices;  // three per triangle

  std::size_t vertexCount() const { return positions.size(); }
  std::size_t triangleCount() const { return indices.size() / 3; }

  // Empty when the arrays agree with each other; otherwise what is wrong, in words.
  std::string Validate() const;
  // Smooth normals: each vertex gets the area-weighted average of its triangles' normals.
  void RecalculateNormals();
};

}  // namespace lumora::engine
