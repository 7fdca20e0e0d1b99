#include "src/loading/loader_icon.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace lumora {

void LoaderIcon::Update() {
  transform().Rotate({0.0f, 0.0f, rotateSpeed * world().time().deltaTime});
}

}  // namespace lumora
