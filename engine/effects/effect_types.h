#pragma once

namespace lumora::engine {

class TypeRegistry;

// Particles, lines, trails, shader assets and post effects, for content.
void RegisterEffectTypes(TypeRegistry& registry);

}  // namespace lumora::engine
