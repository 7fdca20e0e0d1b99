/*
 * Applies the authored settings to the world's PhysicsWorld when the asset is enabled, replacing
 * gravity, the trigger default and the whole layer matrix.
 */
#include "engine/physics/physics_settings.h"

#include <array>
#include <string>

#include "engine/core/world.h"
#include "engine/physics/physics_world.h"

namespace lumora::engine {

void PhysicsSettings::OnEnable() {
  PhysicsWorld& physics = world().Global<PhysicsWorld>();
  physics.SetGravity(gravity);
  physics.queriesHitTriggers = queriesHitTriggers;
  std::array<std::uint32_t, kPhysicsLayerCount> masks;
  masks.fill(kAllLayers);
  for (const LayerPair& pair : ignoredLayerCollisions) {
    if (pair.a < 0 || pair.a >= kPhysicsLayerCount || pair.b < 0 || pair.b >= kPhysicsLayerCount) {
      log().Error("PhysicsSettings '" + address() + "': layers must be 0 to 31, got " +
                  std::to_string(pair.a) + " and " + std::to_string(pair.b));
      continue;
    }
    // Keeps the rows symmetric: the pair {3, 5} clears bit 5 of masks[3] and bit 3 of masks[5].
    masks[static_cast<std::size_t>(pair.a)] &= ~(1u << pair.b);
    masks[static_cast<std::size_t>(pair.b)] &= ~(1u << pair.a);
  }
  physics.SetLayerCollisionMatrix(masks);
}

}  // namespace lumora::engine
