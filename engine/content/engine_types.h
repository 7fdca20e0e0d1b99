#pragma once

namespace lumora::engine {

class TypeRegistry;

// The engine's enums and the methods authored calls may use on scene objects.
void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace lumora::engine
