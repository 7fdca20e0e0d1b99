#pragma once

#include "engine/core/authored_event.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/ui/pointer_events.h"
#include "src/carousel/auto_rotator.h"
#include "src/framework/data_assets.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Spins its object under a dragging finger. With a physics body the drag becomes torque, so
// the spin carries on after release and slows by the body's angular damping; without one the
// object turns by the drag directly. Input is read in the physics step.
class ObjectRotator : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler {
 public:
  engine::Ref<BoolData> hasHorizontalRotation;
  engine::Ref<BoolData> hasVerticalRotation;
  engine::Ref<Vector3Data> spindle;             // world axis of the horizontal spin
  engine::Ref<FloatData> rotatatorSensitivity;  // torque (or degrees) per pointer pixel
  engine::Ref<AutoRotator> autoRotator;
  engine::Ref<engine::Collider> colider;
  engine::Ref<engine::Rigidbody> rigidBody;
  engine::Ref<engine::Camera> cameraMain;

  engine::Vector2 touchReference;
  engine::Vector2 touchOffset;
  bool isMouseDown = false;
  bool isRotating = false;
  bool isDisbaled = false;

  engine::AuthoredEvent OnRotateStartEvent;
  engine::AuthoredEvent OnRotateEndEvent;
  engine::AuthoredEvent OnRotatingEvent;
  engine::AuthoredEvent OnFailedRotation;

  // Below this angular speed (radians per second) a released spin counts as ended.
  static constexpr float kRestingAngularSpeed = 0.5f;

  void EnableRotator();
  void DisableRotator();
  void OnRepositionStart() { isMouseDown = false; }
  bool IsRotatorEnabled() const;
  void RotateWithVector(engine::Vector2 offset);

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

  void Awake() override;
  void FixedUpdate() override;

  static void Describe(engine::TypeBuilder<ObjectRotator>& t);

 private:
  void CheckRotation();
  void CheckSpinEnd();
  engine::Vector3 CameraRight() const;
  bool Flag(const engine::Ref<BoolData>& flag) const { return flag && flag->Value; }
  float Sensitivity() const { return rotatatorSensitivity ? rotatatorSensitivity->Value : 0.0f; }
};

}  // namespace lumora
