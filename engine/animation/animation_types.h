#pragma once

namespace lumora::engine {

class TypeRegistry;

// Clips, controllers and animators, for content.
void RegisterAnimationTypes(TypeRegistry& registry);

}  // namespace lumora::engine
