#pragma once

namespace lumora::engine {
class TypeRegistry;
}

namespace lumora {

// The experience runtime's components that content may name.
void RegisterExperienceTypes(engine::TypeRegistry& registry);

}  // namespace lumora
