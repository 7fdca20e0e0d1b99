#pragma once

namespace lumora::engine {
class TypeRegistry;
}

namespace lumora {

// The intro video and lesson slideshow components.
void RegisterLessonTypes(engine::TypeRegistry& registry);

}  // namespace lumora
