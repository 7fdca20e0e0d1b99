#include "engine/render/light.h"

#include "engine/core/world.h"
#include "engine/render/render_system.h"

namespace lumora::engine {

void Light::OnEnable() { world().Global<RenderSystem>().Register(*this); }
void Light::OnDisable() { world().Global<RenderSystem>().Unregister(*this); }

}  // namespace lumora::engine
