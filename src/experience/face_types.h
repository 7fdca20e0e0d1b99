#pragma once

namespace lumora::engine {
class TypeRegistry;
}

namespace lumora {

// The face-tracker scene's components and the mouth trackers.
void RegisterFaceTypes(engine::TypeRegistry& registry);

}  // namespace lumora
