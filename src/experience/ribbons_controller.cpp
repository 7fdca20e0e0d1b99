/*
 * Records a finger's path as points of a line renderer. StartStroke creates a child line and makes
 * it currentStroke, Update extends that line each frame, and EndStroke merely lets go of it, so
 * the finished line stays in the scene. currentStroke is the state they share: while it is null,
 * nothing is drawn.
 */
#include "src/experience/ribbons_controller.h"

#include "engine/content/scene_template.h"
#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/input/input.h"

namespace lumora {

void RibbonsController::StartStroke() {
  // A start during an open stroke is ignored; EndStroke must come first.
  if (currentStroke) return;
  engine::SceneObject& stroke = strokeTemplate
                                    ? engine::Instantiate(*strokeTemplate, &sceneObject())
                                    : world().CreateObject("Stroke", &sceneObject());
  engine::LineRenderer* line = stroke.GetComponentInChildren<engine::LineRenderer>();
  if (!line) {
    line = &stroke.AddComponent<engine::LineRenderer>();
    line->widthMultiplier = strokeWidth;
  }
  // Points are stored in world coordinates, so moving this object later does not shift the ribbon.
  // Setting the count to zero drops points the template came with.
  line->useWorldSpace = true;
  line->SetPositionCount(0);
  currentStroke = line;
  AddPointUnderFinger();
}

void RibbonsController::EndStroke() { currentStroke = nullptr; }

// Ends the stroke first so that Update adds nothing to a line being destroyed. It goes through all
// children, so anything else parented here is removed too.
void RibbonsController::Clear() {
  EndStroke();
  for (std::size_t i = 0; i < sceneObject().childCount(); ++i) {
    world().Destroy(*sceneObject().GetChild(i));
  }
}

void RibbonsController::Update() {
  if (currentStroke) AddPointUnderFinger();
}

void RibbonsController::AddPointUnderFinger() {
  const engine::Input& input = world().Global<engine::Input>();
  if (!camera || input.touchCount() == 0) return;
  const engine::Vector2 finger = input.GetTouch(0).position;
  const engine::Vector3 point = camera->ScreenToWorldPoint({finger.x, finger.y, drawDistance});
  // Both callers make sure currentStroke is set before coming here.
  engine::LineRenderer& line = *currentStroke;
  const int count = line.positionCount();
  // The first point is taken unconditionally. Later ones are measured from the last stored point,
  // so slow movement adds up: with a minimum of 0.01, one step of 0.006 is skipped, but a second
  // in the same direction makes 0.012 and is stored.
  if (count > 0 &&
      engine::Vector3::Distance(line.GetPosition(count - 1), point) < minPointDistance) {
    return;
  }
  line.SetPositionCount(count + 1);
  line.SetPosition(count, point);
}

void RibbonsController::Describe(engine::TypeBuilder<RibbonsController>& t) {
  t.field("camera", &RibbonsController::camera)
      .field("strokeTemplate", &RibbonsController::strokeTemplate)
      .field("drawDistance", &RibbonsController::drawDistance)
      .field("minPointDistance", &RibbonsController::minPointDistance)
      .field("strokeWidth", &RibbonsController::strokeWidth)
      .method("StartStroke", &RibbonsController::StartStroke)
      .method("EndStroke", &RibbonsController::EndStroke)
      .method("Clear", &RibbonsController::Clear);
}

}  // namespace lumora
