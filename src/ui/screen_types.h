#pragma once

namespace lumora::engine {
class TypeRegistry;
}

namespace lumora {

// The screens' components: top bar, toast, onboarding, countdown, permissions.
void RegisterScreenTypes(engine::TypeRegistry& registry);

}  // namespace lumora
