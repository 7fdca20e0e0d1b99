/*
 * Update moves on by at most one frame per call, once 1 / fps seconds have passed, so a slow game
 * rate slows the flip-book rather than skipping pictures.
 */
#include "src/carousel/globe_spinner.h"

#include "engine/content/type_builder.h"
#include "engine/core/world.h"

namespace lumora {

void GlobeSpinner::Update() {
  // An empty list would make the modulo below divide by zero.
  if (!active || frames.empty() || fps <= 0.0f) return;
  const double now = world().time().time;
  if (now - lastFrameTime < 1.0 / fps) return;
  curFrame = (curFrame + 1) % static_cast<int>(frames.size());
  lastFrameTime = now;
  if (image) image->sprite = frames[static_cast<std::size_t>(curFrame)];
}

void GlobeSpinner::Describe(engine::TypeBuilder<GlobeSpinner>& t) {
  t.field("image", &GlobeSpinner::image)
      .field("frames", &GlobeSpinner::frames)
      .field("fps", &GlobeSpinner::fps)
      .field("active", &GlobeSpinner::active);
}

}  // namespace lumora
