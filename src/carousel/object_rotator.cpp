/*
 * Pointer presses set flags and the physics step acts on them. OnPointerDown frees the body and
 * notes a reference point, FixedUpdate passes each pointer move to RotateWithVector, and
 * OnPointerUp clears isMouseDown but leaves isRotating set, so that CheckSpinEnd can raise
 * OnRotateEndEvent once the body has slowed. isDisbaled stops the whole step, and the body's
 * isKinematic decides whether the auto rotator may run.
 */
#include "src/carousel/object_rotator.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/input/input.h"
#include "engine/render/render_system.h"
#include "src/carousel/screen_utils.h"

namespace lumora {

void ObjectRotator::Awake() {
  // Authored references win; the lookups only fill the gaps.
  if (!colider) colider = GetComponent<engine::Collider>();
  if (!rigidBody) rigidBody = GetComponent<engine::Rigidbody>();
  if (!autoRotator) autoRotator = GetComponent<AutoRotator>();
  if (!cameraMain) cameraMain = world().Global<engine::RenderSystem>().mainCamera();
  // Presses count only from the first physics step on, once the scene has settled.
  if (colider) colider->SetEnabled(false);
}

void ObjectRotator::FixedUpdate() {
  if (isDisbaled) return;
  // Undoes the switch-off in Awake, and does so at each step, so a collider disabled elsewhere
  // comes back on while the rotator is enabled.
  if (colider) colider->SetEnabled(true);
  CheckRotation();
  if (autoRotator && IsRotatorEnabled() && !isMouseDown) autoRotator->AutoRotate();
  CheckSpinEnd();
}

void ObjectRotator::CheckRotation() {
  if (!colider || !colider->enabled() || !isMouseDown) return;
  if (ScreenUtils::IsPointerOverUIObject(world())) return;
  const engine::Input& input = world().Global<engine::Input>();
  // A second finger ends the drag: isMouseDown stays false until the next press, even if one
  // finger is lifted again.
  if (input.touchCount() >= 2) {
    isMouseDown = false;
    return;
  }
  const engine::Vector2 position =
      input.touchCount() == 1 ? input.GetTouch(0).position : input.mousePosition();
  // The offset runs from the last position used, not from the press, so a still finger adds
  // nothing. A move from x 100 to 110 gives offset.x = 10 and, with a body and horizontal rotation
  // on, a torque of -10 times the sensitivity about the axis.
  touchOffset = position - touchReference;
  RotateWithVector(touchOffset);
  touchReference = position;
  OnRotatingEvent.Invoke();
}

void ObjectRotator::CheckSpinEnd() {
  if (isMouseDown || !isRotating || !rigidBody || rigidBody->isKinematic) return;
  if (rigidBody->angularVelocity().Magnitude() >= kRestingAngularSpeed) return;
  // Cleared before the event goes out, so a press leads to at most one end event and a listener
  // reading the flag sees the spin as over.
  isRotating = false;
  OnRotateEndEvent.Invoke();
}

engine::Vector3 ObjectRotator::CameraRight() const {
  return cameraMain ? cameraMain->transform().right() : engine::Vector3::Right();
}

void ObjectRotator::RotateWithVector(engine::Vector2 offset) {
  // An unset spindle means world up. Unset sensitivity counts as 0 and an unset flag as false, so
  // either leaves the object unturned.
  const engine::Vector3 axis = spindle ? spindle->Value : engine::Vector3::Up();
  const float sensitivity = Sensitivity();
  if (rigidBody) {
    if (Flag(hasHorizontalRotation)) rigidBody->AddTorque(axis * (-offset.x) * sensitivity);
    if (Flag(hasVerticalRotation)) rigidBody->AddTorque(CameraRight() * offset.y * sensitivity);
    return;
  }
  engine::Transform& t = transform();
  if (Flag(hasHorizontalRotation)) t.RotateAround(t.position(), axis, -(offset.x * sensitivity));
  if (Flag(hasVerticalRotation))
    t.RotateAround(t.position(), CameraRight(), offset.y * sensitivity);
}

void ObjectRotator::OnPointerDown(engine::PointerEventData& /*e*/) {
  if (ScreenUtils::IsPointerOverUIObject(world())) return;
  // A press on a disabled rotator is reported but sets no flag, so no drag begins.
  if (isDisbaled) {
    OnFailedRotation.Invoke();
    return;
  }
  // Torque does not move a kinematic body, so it is freed before the drag starts.
  if (rigidBody) rigidBody->isKinematic = false;
  const engine::Input& input = world().Global<engine::Input>();
  touchReference = input.touchCount() == 1 ? input.GetTouch(0).position : input.mousePosition();
  OnRotateStartEvent.Invoke();
  isMouseDown = true;
  isRotating = true;
}

void ObjectRotator::OnPointerUp(engine::PointerEventData& /*e*/) {
  if (!isDisbaled) isMouseDown = false;
}

void ObjectRotator::EnableRotator() {
  isDisbaled = false;
  if (rigidBody) rigidBody->isKinematic = false;
}

void ObjectRotator::DisableRotator() {
  // The flag stops FixedUpdate and turns presses away; the kinematic body stops answering to
  // forces and makes IsRotatorEnabled false.
  isDisbaled = true;
  if (rigidBody) rigidBody->isKinematic = true;
}

bool ObjectRotator::IsRotatorEnabled() const { return !rigidBody || !rigidBody->isKinematic; }

void ObjectRotator::Describe(engine::TypeBuilder<ObjectRotator>& t) {
  t.field("hasHorizontalRotation", &ObjectRotator::hasHorizontalRotation)
      .field("hasVerticalRotation", &ObjectRotator::hasVerticalRotation)
      .field("spindle", &ObjectRotator::spindle)
      .field("rotatatorSensitivity", &ObjectRotator::rotatatorSensitivity)
      .field("autoRotator", &ObjectRotator::autoRotator)
      .field("colider", &ObjectRotator::colider)
      .field("rigidBody", &ObjectRotator::rigidBody)
      .field("cameraMain", &ObjectRotator::cameraMain)
      .field("OnRotateStartEvent", &ObjectRotator::OnRotateStartEvent)
      .field("OnRotateEndEvent", &ObjectRotator::OnRotateEndEvent)
      .field("OnRotatingEvent", &ObjectRotator::OnRotatingEvent)
      .field("OnFailedRotation", &ObjectRotator::OnFailedRotation)
      .method("EnableRotator", &ObjectRotator::EnableRotator)
      .method("DisableRotator", &ObjectRotator::DisableRotator)
      .method("OnRepositionStart", &ObjectRotator::OnRepositionStart);
}

}  // namespace lumora
