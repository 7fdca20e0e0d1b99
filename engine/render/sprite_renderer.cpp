/*
 * Registers the component with the world's render system while it is enabled, takes it off again
 * when disabled, and lists its fields for the type builder.
 */
#include "engine/render/sprite_renderer.h"

#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace lumora::engine {

void SpriteRenderer::OnEnable() { world().Global<RenderSystem>().Register(*this); }
void SpriteRenderer::OnDisable() { world().Global<RenderSystem>().Unregister(*this); }

void SpriteRenderer::Describe(TypeBuilder<SpriteRenderer>& t) {
  t.field("sprite", &SpriteRenderer::sprite)
      .field("color", &SpriteRenderer::color)
      .field("flipX", &SpriteRenderer::flipX)
      .field("flipY", &SpriteRenderer::flipY)
      .field("sortingOrder", &SpriteRenderer::sortingOrder)
      .field("sharedMaterial", &SpriteRenderer::sharedMaterial);
}

}  // namespace lumora::engine
