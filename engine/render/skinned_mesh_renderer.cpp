/*
 * Builds the per-bone matrices for skinning from the bones' current transforms and the mesh's bind
 * poses, and lists the component's fields for the type builder.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"

namespace lumora::engine {

void SkinnedMeshRenderer::ComputeSkinningMatrices(std::vector<Matrix4x4>& out) const {
  out.assign(bones.size(), Matrix4x4::Identity());
  const std::vector<Matrix4x4>* bindposes = sharedMesh ? &sharedMesh->data().bindposes : nullptr;
  for (std::size_t i = 0; i < bones.size(); ++i) {
    const SceneObject* bone = bones[i].Get();
    // With 3 bones and 2 bind poses, entry 2 keeps the identity set above; without a mesh, every
    // entry does.
    if (!bone || !bindposes || i >= bindposes->size()) continue;
    const Transform& t = bone->transform();
    out[i] = Matrix4x4::Trs(t.position(), t.rotation(), t.lossyScale()) * (*bindposes)[i];
  }
}

void SkinnedMeshRenderer::Describe(TypeBuilder<SkinnedMeshRenderer>& t) {
  t.base<MeshRenderer>()
      .field("sharedMesh", &SkinnedMeshRenderer::sharedMesh)
      .field("bones", &SkinnedMeshRenderer::bones)
      .field("rootBone", &SkinnedMeshRenderer::rootBone);
}

}  // namespace lumora::engine
