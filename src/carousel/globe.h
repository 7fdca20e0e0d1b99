#pragma once

#include <vector>

#include "engine/content/scene_template.h"
#include "engine/core/authored_event.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "src/carousel/pin.h"
#include "src/data/experience_selected_data.h"
#include "src/framework/data_assets.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Rotation start and end, heard by authored listeners (sounds, the rotator's pause).
using RotationEvent = engine::AuthoredEvent;

// The globe with its map pins. Each selected experience gets a pin at its latitude and
// longitude; the globe turns to bring the selected pin in front of the camera, and after a
// quiet spell turns on to an idle view on the equator just short of that pin.
class Globe : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> pins;
  engine::Ref<engine::SceneTemplate> pinTemplate;
  engine::Ref<FloatData> radius;
  engine::Ref<FloatData> pinOffset;
  float resetDelay = 5.0f;     // seconds
  float resetOffsetX = 20.0f;  // degrees of longitude
  engine::Ref<ExperienceSelectedData> experienceSelectedData;
  engine::Ref<FloatData> duration;
  engine::Ref<EaseData> ease;
  RotationEvent OnRotateStartEvent;
  RotationEvent OnRotateEndEvent;

  std::vector<engine::Ref<Pin>> pinsList;
  // The camera the pins turn towards: the one authored, else the main camera when waking.
  engine::Ref<engine::Camera> cameraMain;
  engine::Ref<Pin> focusedPin;

  static constexpr const char* PIN_NAME_FORMAT = "Pin {0}";

  void AddPin(const engine::Ref<ExperienceItemData>& data);
  void FocusOnPin(const engine::Ref<Pin>& pin, bool force);
  void ResetFocus();
  void UpdatePinForLocation(const engine::Ref<Pin>& pin, float latitude, float longitude,
                            bool autoFocus);
  void StopAnimations();
  void ClearPins();
  void DispatchOnRotateStartEvent() { OnRotateStartEvent.Invoke(); }
  void DispatchOnRotateEndEvent() { OnRotateEndEvent.Invoke(); }

  // The world rotation that brings the world point `p` (with the globe unrotated) round to
  // face the camera.
  engine::Quaternion GetRotationForPinPosition(engine::Vector3 p) const;

  void Awake() override;
  void Start() override;

  static void Describe(engine::TypeBuilder<Globe>& t);

 private:
  void FocusOnSelected();
  void OnFocusComplete();
  engine::Routine RoutineIdle();
  // Tweens the world rotation from `from` to `to` by the shorter arc; `onComplete` after.
  void TweenRotation(engine::Quaternion from, engine::Quaternion to, void (Globe::*onComplete)());
  // The world position of a local point of the globe as if the globe were unrotated.
  engine::Vector3 UnrotatedWorldPoint(engine::Vector3 local);
  float PinDistance() const;
};

}  // namespace lumora
