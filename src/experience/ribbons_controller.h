#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/effects/line_renderer.h"
#include "engine/render/camera.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class SceneTemplate;
}  // namespace lumora::engine

namespace lumora {

// Ribbons drawn in the air with a finger: each stroke is a band (a line renderer cloned from
// `strokeTemplate`, or a bare one) that follows the first touch at `drawDistance` in front of
// `camera`, a point each time the finger has moved `minPointDistance` in the world. Strokes
// stay where they were drawn, under this object.
class RibbonsController : public engine::Component {
 public:
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::SceneTemplate> strokeTemplate;
  float drawDistance = 0.5f;
  float minPointDistance = 0.01f;
  float strokeWidth = 0.015f;  // of a bare stroke; a template's line keeps its own style

  engine::Ref<engine::LineRenderer> currentStroke;

  bool isDrawing() const { return static_cast<bool>(currentStroke); }
  void StartStroke();
  void EndStroke();
  // Removes every stroke drawn so far.
  void Clear();

  static void Describe(engine::TypeBuilder<RibbonsController>& t);

 protected:
  void Update() override;

 private:
  void AddPointUnderFinger();
};

}  // namespace lumora
