#pragma once

namespace lumora::engine {
class TypeRegistry;
}

namespace lumora {

// The components of the Nigeria dance challenge that content may name.
void RegisterShakuTypes(engine::TypeRegistry& registry);

}  // namespace lumora
