#pragma once

namespace lumora::engine {
class TypeRegistry;
}

namespace lumora {

// The Nigeria experience's components that content may name: its flow, the dance challenge,
// the lens's reward and the scene helpers.
void RegisterNigeriaTypes(engine::TypeRegistry& registry);

}  // namespace lumora
