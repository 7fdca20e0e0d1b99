/*
 * The angle is worked out afresh from the time since Start, not added up frame by frame, so uneven
 * frames cause no drift.
 */
#include "src/carousel/globe_web_rotate.h"

#include "engine/content/type_builder.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"

namespace lumora {

void GlobeWebRotate::Start() { startTime = world().time().time; }

void GlobeWebRotate::Update() {
  if (!globe || rotateTime <= 0.0f) return;
  const double turns = (world().time().time - startTime) / rotateTime;
  // With the default 20 seconds, 5 seconds in gives turns = 0.25 and a y angle of -270.
  globe->transform().SetEulerAngles({0, static_cast<float>(-180.0 - 360.0 * turns), 0});
}

void GlobeWebRotate::Describe(engine::TypeBuilder<GlobeWebRotate>& t) {
  t.field("globe", &GlobeWebRotate::globe).field("rotateTime", &GlobeWebRotate::rotateTime);
}

}  // namespace lumora
