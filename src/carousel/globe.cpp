/*
 * Turns the globe so that the selected experience's pin faces the camera, then lets it settle on
 * an idle view. A selection goes through AddPin, which reuses or creates the pin, to
 * UpdatePinForLocation and FocusOnPin; the focus tween ends in OnFocusComplete, which starts the
 * wait before ResetFocus. The start event goes out before the focus tween, the end event after the
 * reset tween. Both turns compute their target with the globe briefly unrotated.
 */
#include "src/carousel/globe.h"

#include <string>

#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/tween/transform_tweens.h"
#include "src/carousel/gps_location_helper.h"

namespace lumora {

namespace {

std::string PinName(std::size_t number) {
  std::string name = Globe::PIN_NAME_FORMAT;
  // The format must contain {0}, or find gives npos and replace throws. Number 3 puts a 3 in place
  // of those three characters.
  name.replace(name.find("{0}"), 3, std::to_string(number));
  return name;
}

}  // namespace

void Globe::Awake() {
  if (!cameraMain) cameraMain = world().Global<engine::RenderSystem>().mainCamera();
  ClearPins();
  if (experienceSelectedData) {
    Listen(experienceSelectedData->OnExperienceChanged(),
           [this](const engine::Ref<ExperienceItemData>& item) { AddPin(item); });
  }
}

void Globe::Start() { FocusOnSelected(); }

void Globe::FocusOnSelected() {
  if (experienceSelectedData) AddPin(experienceSelectedData->Selected());
}

void Globe::ClearPins() {
  if (pins) {
    for (std::size_t i = 0; i < pins->childCount(); ++i) world().Destroy(*pins->GetChild(i));
  }
  pinsList.clear();
}

void Globe::AddPin(const engine::Ref<ExperienceItemData>& data) {
  if (!data) return;
  for (const engine::Ref<Pin>& pin : pinsList) {
    // One pin per experience: selecting it again places and focuses the pin it already has.
    if (pin && pin->data == data) {
      UpdatePinForLocation(pin, data->pinLocation.latitude, data->pinLocation.longitude, true);
      return;
    }
  }
  if (!pinTemplate || !pins) {
    log().Error("Globe '" + sceneObject().name() + "' has no pin template or pin parent");
    return;
  }
  engine::SceneObject& object = engine::Instantiate(*pinTemplate, pins.Get());
  object.SetName(PinName(pinsList.size()));
  Pin* pin = object.GetComponent<Pin>();
  if (!pin) pin = &object.AddComponent<Pin>();
  pin->InitWithData(data);
  pin->cameraMain = cameraMain;
  // Listed before it is placed, because FocusOnPin switches pins on and off by walking pinsList.
  // The name above used the size before this, so the first pin is number 0.
  pinsList.emplace_back(pin);
  UpdatePinForLocation(pinsList.back(), data->pinLocation.latitude, data->pinLocation.longitude,
                       true);
}

float Globe::PinDistance() const {
  return (radius ? radius->Value : 0.0f) + (pinOffset ? pinOffset->Value : 0.0f);
}

void Globe::UpdatePinForLocation(const engine::Ref<Pin>& pin, float latitude, float longitude,
                                 bool autoFocus) {
  if (!pin) return;
  engine::Transform& t = pin->transform();
  t.SetLocalPosition(GPSLocationHelper::GetLocalGlobePosition(latitude, longitude, PinDistance()));
  t.SetLocalRotation(GPSLocationHelper::GetLocalOrientation(latitude, longitude));
  if (autoFocus) FocusOnPin(pin, false);
}

// The inverse turns the direction from the centre to p onto forward, and the first factor turns
// forward onto the direction to the camera. With p at +x and the camera at -z, +x goes to +z and
// then to -z. The result is an absolute rotation, so p must be measured with the globe unrotated.
engine::Quaternion Globe::GetRotationForPinPosition(engine::Vector3 p) const {
  const engine::Vector3 c = transform().position();
  const engine::Vector3 cameraPosition =
      cameraMain ? cameraMain->transform().position() : c - engine::Vector3::Forward();
  return engine::Quaternion::LookRotation(cameraPosition - c, engine::Vector3::Up()) *
         engine::Quaternion::Inverse(
             engine::Quaternion::LookRotation(p - c, engine::Vector3::Up()));
}

void Globe::StopAnimations() {
  StopAllRoutines();
  engine::TweensOf(transform()).Kill(&transform());
}

void Globe::FocusOnPin(const engine::Ref<Pin>& pin, bool force) {
  if (!pin) return;
  focusedPin = pin;
  // Only the selected experience's pin stands on the globe; the others would bristle along
  // its edge as it turns.
  for (const engine::Ref<Pin>& other : pinsList) {
    if (other) other->sceneObject().SetActive(other == pin);
  }
  const engine::Quaternion previous = transform().rotation();
  // The pin's world position fits GetRotationForPinPosition only at identity; TweenRotation puts
  // the previous rotation back.
  transform().SetRotation(engine::Quaternion::Identity());
  const engine::Quaternion target = GetRotationForPinPosition(pin->transform().position());
  // Also cancels a waiting RoutineIdle, which would otherwise turn the globe away from the new
  // pin.
  StopAnimations();
  if (force) {
    transform().SetRotation(target);
    return;
  }
  DispatchOnRotateStartEvent();
  TweenRotation(previous, target, &Globe::OnFocusComplete);
}

void Globe::OnFocusComplete() {
  StopAllRoutines();
  if (isActiveAndEnabled()) StartRoutine(RoutineIdle());
}

engine::Routine Globe::RoutineIdle() {
  co_await engine::WaitForSeconds(resetDelay);
  ResetFocus();
}

// Leaves the globe at identity, so the caller must save its rotation first.
engine::Vector3 Globe::UnrotatedWorldPoint(engine::Vector3 local) {
  transform().SetRotation(engine::Quaternion::Identity());
  return transform().TransformPoint(local);
}

void Globe::ResetFocus() {
  if (!focusedPin || !focusedPin->data) return;
  // The idle view lies on the equator, shifted by resetOffsetX: longitude 30 with an offset of 20
  // gives longitude 10 at latitude 0.
  const float longitude = focusedPin->data->pinLocation.longitude - resetOffsetX;
  const engine::Quaternion previous = transform().rotation();
  const engine::Vector3 idlePoint =
      UnrotatedWorldPoint(GPSLocationHelper::GetLocalGlobePosition(0, longitude, PinDistance()));
  const engine::Quaternion target = GetRotationForPinPosition(idlePoint);
  StopAnimations();
  TweenRotation(previous, target, &Globe::DispatchOnRotateEndEvent);
}

void Globe::TweenRotation(engine::Quaternion from, engine::Quaternion to,
                          void (Globe::*onComplete)()) {
  // The callers leave the globe at identity; without this line the tween would start from there.
  transform().SetRotation(from);
  const float seconds = duration ? duration->Value : 0.0f;
  engine::DoRotate(transform(), to.EulerAngles(), seconds)
      .SetEase(ease ? ease->Value : engine::Ease::InOutQuad)
      .OnComplete([self = engine::Ref<Globe>(this), onComplete] {
        if (self) (self.Get()->*onComplete)();
      });
}

void Globe::Describe(engine::TypeBuilder<Globe>& t) {
  t.field("pins", &Globe::pins)
      .field("pinTemplate", &Globe::pinTemplate)
      .field("radius", &Globe::radius)
      .field("pinOffset", &Globe::pinOffset)
      .field("resetDelay", &Globe::resetDelay)
      .field("resetOffsetX", &Globe::resetOffsetX)
      .field("experienceSelectedData", &Globe::experienceSelectedData)
      .field("duration", &Globe::duration)
      .field("ease", &Globe::ease)
      .field("OnRotateStartEvent", &Globe::OnRotateStartEvent)
      .field("OnRotateEndEvent", &Globe::OnRotateEndEvent)
      .field("cameraMain", &Globe::cameraMain)
      .method("ResetFocus", &Globe::ResetFocus)
      .method("StopAnimations", &Globe::StopAnimations)
      .method("ClearPins", &Globe::ClearPins)
      .method("DispatchOnRotateStartEvent", &Globe::DispatchOnRotateStartEvent)
      .method("DispatchOnRotateEndEvent", &Globe::DispatchOnRotateEndEvent);
}

}  // namespace lumora
