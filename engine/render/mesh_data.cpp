/*
 * Checks that a mesh's arrays fit together, reporting the first problem as text or an empty string
 * if there is none, and derives vertex normals from the triangles. RecalculateNormals indexes
 * positions unchecked, so unverified data should pass Validate first.
 */
#include "engine/render/mesh_data.h"

namespace lumora::engine {

std::string MeshData::Validate() const {
  const std::size_t n = positions.size();
  if (!normals.empty() && normals.size() != n) return "normal count differs from vertex count";
  if (!uvs.empty() && uvs.size() != n) return "uv count differs from vertex count";
  if (!colors.empty() && colors.size() != n) return "colour count differs from vertex count";
  if (!tangents.empty() && tangents.size() != n) return "tangent count differs from vertex count";
  if (!boneWeights.empty() && boneWeights.size() != n)
    return "bone weight count differs from vertex count";
  for (const BoneWeight& w : boneWeights) {
    // Every slot is checked, even one with zero weight.
    for (std::uint16_t bone : w.bones) {
      if (bone >= bindposes.size()) {
        return "bone " + std::to_string(bone) + " is out of range (" +
               std::to_string(bindposes.size()) + " bind poses)";
      }
    }
  }
  if (indices.size() % 3 != 0) return "index count is not a multiple of three";
  for (std::size_t i = 0; i < indices.size(); ++i) {
    if (indices[i] >= n) {
      return "index " + std::to_string(indices[i]) + " at position " + std::to_string(i) +
             " is out of range (" + std::to_string(n) + " vertices)";
    }
  }
  return {};
}

void MeshData::RecalculateNormals() {
  normals.assign(positions.size(), Vector3{});
  // One or two leftover indices are ignored: 7 indices make two triangles.
  for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
    const std::uint32_t a = indices[i], b = indices[i + 1], c = indices[i + 2];
    // The unnormalised cross product weights each triangle by its area.
    const Vector3 face = Vector3::Cross(positions[b] - positions[a], positions[c] - positions[a]);
    // Vertices shared between triangles gather all their faces and shade smoothly; a hard edge
    // needs separate vertices.
    normals[a] += face;
    normals[b] += face;
    normals[c] += face;
  }
  for (Vector3& normal : normals) normal = normal.Normalized();
}

}  // namespace lumora::engine
