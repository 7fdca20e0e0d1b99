#pragma once

namespace lumora::engine {

class TypeRegistry;

// The AR components and enumerations that content may name.
void RegisterARTypes(TypeRegistry& registry);

}  // namespace lumora::engine
