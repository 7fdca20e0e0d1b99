#pragma once

#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace lumora::engine {
class Camera;
class Canvas;
class World;
}  // namespace lumora::engine

namespace lumora {

// The view manager's share-stamp canvas, shown in a capture. A camera drawn into a texture
// draws no screen-space UI, so while a capture runs the canvas is laid out for the screen and
// then hung as a world-space plane `planeDistance` in front of the capture camera, filling its
// view; hiding puts it back on the screen, where it was.
class ShareStamp {
 public:
  static constexpr float kPlaneDistance = 0.3f;

  // Shows the stamp in front of `camera`: the Japan stamp exactly when `japan`, the standard
  // one otherwise. Nothing happens without a view manager or its canvas.
  static void ShowFor(engine::World& world, engine::Camera& camera, bool japan);
  static void Hide(engine::World& world);
};

}  // namespace lumora
