/*
 * Turns its transform about the z axis each frame, scaled by the frame's duration so the speed
 * does not depend on frame rate.
 */
#include "src/loading/loader_icon.h"

#include "engine/content/type_builder.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace lumora {

void LoaderIcon::Update() {
  transform().Rotate({0.0f, 0.0f, rotateSpeed * world().time().deltaTime});
}

void LoaderIcon::Describe(engine::TypeBuilder<LoaderIcon>& t) {
  t.field("rotateSpeed", &LoaderIcon::rotateSpeed);
}

}  // namespace lumora
