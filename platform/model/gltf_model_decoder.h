#pragma once

#include "engine/render/model_decoder.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace lumora::platform {

// The engine's ModelDecoder on tinygltf: glTF 2.0 as .glb, or as .gltf text whose buffers and
// images are data URIs or files beside it (read through the caller's reader; paths that leave
// the model's folder are refused). Images are PNG or JPEG. Everything is checked before it is
// used: accessors stay inside their buffers, indices inside their vertices, joints and
// animation targets name nodes that exist, nodes form a tree. Converts from glTF's
// right-handed frame to the engine's left-handed one by mirroring x, and colour factors from
// linear to display values.
class GltfModelDecoder final : public engine::ModelDecoder {
 public:
  static constexpr int kMaxBones = engine::SkinnedMeshRenderer::kMaxBones;

  engine::ModelDecodeResult Decode(std::span<const std::byte> bytes, const std::string& name,
                                   const engine::ModelFileReader& files) override;
};

}  // namespace lumora::platform
