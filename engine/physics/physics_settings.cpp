#include "engine/physics/physics_settings.h"

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace lumora::engine {

void PhysicsSettings::OnEnable() {
  PhysicsWorld& physics = world().Global<PhysicsWorld>();
  physics.SetGravity(gravity);
  physics.queriesHitTriggers = queriesHitTriggers;
  for (int a = 0; a < kPhysicsLayerCount; ++a) {
    for (int b = a; b < kPhysicsLayerCount; ++b) physics.IgnoreLayerCollision(a, b, false);
  }
  for (const LayerPair& pair : ignoredLayerCollisions) {
    physics.IgnoreLayerCollision(pair.a, pair.b, true);
  }
}

}  // namespace lumora::engine
