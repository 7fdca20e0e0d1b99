#pragma once

namespace lumora {
namespace engine {
class TypeRegistry;
}

// Every type the app's content may name: the framework's (RegisterFrameworkTypes), then the
// transitions, loaders, scene descriptions, data assets and tracking components, with their
// enums. Needs the engine's types registered first.
void RegisterAppTypes(engine::TypeRegistry& registry);

}  // namespace lumora
