/*
 * Registers the light with the world's render system on enable, takes it out again on disable, and
 * lists the fields content can set.
 */
#include "engine/render/light.h"

#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace lumora::engine {

void Light::OnEnable() { world().Global<RenderSystem>().Register(*this); }
void Light::OnDisable() { world().Global<RenderSystem>().Unregister(*this); }

void Light::Describe(TypeBuilder<Light>& t) {
  t.field("type", &Light::type).field("color", &Light::color).field("intensity", &Light::intensity);
}

}  // namespace lumora::engine
