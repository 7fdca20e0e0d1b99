#pragma once

namespace lumora::engine {

class TypeRegistry;

// The engine's enums, its UI and audio components, the font asset, and the methods authored
// calls may use on scene objects.
void RegisterEngineTypes(TypeRegistry& registry);

}  // namespace lumora::engine
