#include "engine/render/sprite_renderer.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace lumora::engine {

void SpriteRenderer::OnEnable() { world().Global<RenderSystem>().Register(*this); }
void SpriteRenderer::OnDisable() { world().Global<RenderSystem>().Unregister(*this); }

}  // namespace lumora::engine
