#pragma once

namespace lumora {
namespace engine {
class TypeRegistry;
}

// Every type the app's content may name: the framework's, then the app shell's (state
// manager, views, view manager, framework buttons and canvases). Needs the engine's types
// registered first.
void RegisterAppTypes(engine::TypeRegistry& registry);

}  // namespace lumora
