#pragma once

namespace lumora::engine {
class TypeRegistry;
}

namespace lumora {

// The landing globe's component types.
void RegisterGlobeTypes(engine::TypeRegistry& registry);

}  // namespace lumora
