#pragma once

namespace lumora {
namespace engine {
class TypeRegistry;
}

// The framework's components and data assets (shared values, states, state machines,
// listeners and handlers, the manager registry, the view manager, the locale manager and the
// localised texts). Needs the engine's types registered first.
void RegisterFrameworkTypes(engine::TypeRegistry& registry);

}  // namespace lumora
