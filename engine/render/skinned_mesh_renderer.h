#pragma once

#include <vector>

#include "engine/core/ref.h"
#include "engine/render/matrix4x4.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

class SceneObject;

// Draws a mesh whose vertices follow bones: vertex v goes to the sum over its bone weights
// of weight x (bone's world matrix x the mesh's bind pose of that bone) x v. The renderer's
// own transform does not move the mesh; the bones do. Needs no MeshFilter.
class SkinnedMeshRenderer : public MeshRenderer {
 public:
  // What the renderer's skinning shader holds; model files with more bones are refused.
  static constexpr int kMaxBones = 64;

  Ref<Mesh> sharedMesh;
  std::vector<Ref<SceneObject>> bones;  // by the mesh's bone index
  Ref<SceneObject> rootBone;

  // World matrix x bind pose for every bone, into `out` (resized). A destroyed bone, or one
  // without a bind pose, counts as the identity.
  void ComputeSkinningMatrices(std::vector<Matrix4x4>& out) const;

  static void Describe(TypeBuilder<SkinnedMeshRenderer>& t);
};

}  // namespace lumora::engine
