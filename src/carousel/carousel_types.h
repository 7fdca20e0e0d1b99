#pragma once

namespace lumora {
namespace engine {
class TypeRegistry;
}

// The carousel's types and those of the experience download flow, for authored content.
void RegisterCarouselTypes(engine::TypeRegistry& registry);

}  // namespace lumora
