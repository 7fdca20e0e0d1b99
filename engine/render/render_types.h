#pragma once

namespace lumora::engine {

class TypeRegistry;

// The render model's components, assets, records and enums, for authored content.
void RegisterRenderTypes(TypeRegistry& registry);

}  // namespace lumora::engine
