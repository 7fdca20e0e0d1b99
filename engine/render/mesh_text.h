#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/render/mesh_data.h"

namespace lumora::engine {

// The small text mesh format (docs/mesh-format.md).
struct MeshTextResult {
  std::optional<MeshData> mesh;
  std::string error;  // "line N: ..." when mesh is empty
};

MeshTextResult ParseMeshText(std::string_view text);

// Writes every attribute the mesh has; numbers round-trip exactly through ParseMeshText.
std::string WriteMeshText(const MeshData& mesh);

}  // namespace lumora::engine
