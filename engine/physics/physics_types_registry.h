#pragma once

namespace lumora::engine {

class TypeRegistry;

// The colliders, the rigid body, the character mover and the physics settings asset.
void RegisterPhysicsTypes(TypeRegistry& registry);

}  // namespace lumora::engine
