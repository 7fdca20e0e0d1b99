#pragma once

#include <string>
#include <vector>

#include "engine/animation/clip_data.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/render/bitmap.h"
#include "engine/render/matrix4x4.h"
#include "engine/render/mesh_data.h"
#include "engine/render/texture.h"

namespace lumora::engine {

// Everything a model file holds, read and checked, in the engine's frame (left-handed, y up,
// +z forward; texture coordinate (0, 0) at the bottom-left). Indices between the lists are
// known to be in range.
struct ModelData {
  struct Image {
    std::string name;
    Bitmap bitmap;
    // Makes the picture again (from the file's bytes), so its textures need not keep their
    // pixels once on the GPU; none: they keep them.
    Texture::PixelSource source;
  };
  struct Texture {
    int image = 0;
    FilterMode filter = FilterMode::Bilinear;
    WrapMode wrap = WrapMode::Repeat;
  };
  enum class AlphaMode { Opaque, Mask, Blend };
  struct Material {
    std::string name;
    Color baseColor = Color::White();
    int baseColorTexture = -1;
    Color emissive{0, 0, 0, 1};
    AlphaMode alphaMode = AlphaMode::Opaque;
    float alphaCutoff = 0.5f;
    bool doubleSided = false;
  };
  struct Primitive {
    MeshData mesh;
    int material = -1;  // -1: the default material
  };
  struct Mesh {
    std::string name;
    std::vector<Primitive> primitives;
  };
  struct Skin {
    std::string name;
    std::vector<int> joints;                     // node indices
    std::vector<Matrix4x4> inverseBindMatrices;  // one per joint
  };
  struct Node {
    std::string name;
    std::vector<int> children;
    Vector3 position{};
    Quaternion rotation{};
    Vector3 scale{1, 1, 1};
    int mesh = -1;
    int skin = -1;
  };

  std::vector<Image> images;
  std::vector<Texture> textures;
  std::vector<Material> materials;
  std::vector<Mesh> meshes;
  std::vector<Skin> skins;
  std::vector<Node> nodes;
  std::vector<int> roots;  // the nodes of the shown scene, in order
  std::vector<ClipData> clips;

  std::size_t triangleCount() const;
  // The path of a node from the roots, names joined by '/': how clips name their targets.
  std::vector<std::string> NodePaths() const;
};

}  // namespace lumora::engine
