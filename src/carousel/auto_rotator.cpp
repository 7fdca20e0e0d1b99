/*
 * Spins an object in place at a steady rate, one step per AutoRotate call, while the flag that
 * Start switches on stays set.
 */
#include "src/carousel/auto_rotator.h"

#include "engine/content/type_builder.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace lumora {

void AutoRotator::AutoRotate() {
  if (!autoRotationEnabled || !spindle || !speed) return;
  // The pivot is the object's own position, so it turns without travelling. A speed of 10 with a
  // 0.02 second step gives 0.2 degrees.
  transform().RotateAround(transform().position(), spindle->Value,
                           speed->Value * world().time().fixedDeltaTime);
}

void AutoRotator::Describe(engine::TypeBuilder<AutoRotator>& t) {
  t.field("spindle", &AutoRotator::spindle)
      .field("speed", &AutoRotator::speed)
      .field("autoRotationEnabled", &AutoRotator::autoRotationEnabled)
      .method("EnableAutoRotation", &AutoRotator::EnableAutoRotation)
      .method("DisableAutoRotation", &AutoRotator::DisableAutoRotation)
      .method("AutoRotate", &AutoRotator::AutoRotate);
}

}  // namespace lumora
