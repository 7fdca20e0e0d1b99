#pragma once

namespace lumora::engine {
class TypeRegistry;
}

namespace lumora {

// The Nigeria experience's flow, reward and scene helpers that content may name.
void RegisterNigeriaTypes(engine::TypeRegistry& registry);

}  // namespace lumora
