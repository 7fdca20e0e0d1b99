/*
 * Chooses the material a renderer draws with, and keeps the renderer registered with the world's
 * RenderSystem from OnEnable to OnDisable.
 */
#include "engine/render/mesh_renderer.h"

#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace lumora::engine {

Material& MeshRenderer::material() {
  if (!instance_) {
    if (sharedMaterial) {
      instance_ = sharedMaterial->Clone();
    } else {
      instance_ = std::make_unique<Material>();
      instance_->SetName("Default (Instance)");
    }
  }
  return *instance_;
}

Material* MeshRenderer::renderMaterial() const {
  return instance_ ? instance_.get() : sharedMaterial.Get();
}

void MeshRenderer::OnEnable() { world().Global<RenderSystem>().Register(*this); }
void MeshRenderer::OnDisable() { world().Global<RenderSystem>().Unregister(*this); }

void MeshRenderer::Describe(TypeBuilder<MeshRenderer>& t) {
  // The own copy in instance_ is not described as a field, so content sets only the shared
  // material.
  t.field("sharedMaterial", &MeshRenderer::sharedMaterial);
}

}  // namespace lumora::engine
