#pragma once

#include "engine/content/scene_template.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/services/ar_service.h"

namespace lumora::engine {
class ARSession;
template <class T>
class TypeBuilder;
}  // namespace lumora::engine

namespace lumora {

// What the capability check does on seeing a session state.
enum class ARCheckStep {
  KeepWaiting,   // still checking: wait for the session's next state
  NeedsInstall,  // not capable for this run; nothing is installed
  Install,       // the AR services are installing: wait for that
  Supported,
  Unsupported,
};
ARCheckStep ARCheckStepFor(engine::ARSessionState state);

// Decides once per run, on start, whether the device can run AR (ARHelper::isARCapable), from
// the OS's API level and an AR session made for the check, and raises ARHelper's
// OnStatusChanged with the answer.
class ARDetectionHelper : public engine::Component {
 public:
  static constexpr int kMinimumSdk = 24;

  engine::Ref<engine::SceneTemplate> arSessionTemplate;
  engine::Ref<engine::SceneObject> ARSessionObj;

  static engine::Event<>& OnStatusChanged(engine::World& world);

  void CheckARStatus();
  // The Android API level; 0 when the host cannot tell.
  int getSDKInt();

  static void Describe(engine::TypeBuilder<ARDetectionHelper>& t);

 protected:
  void Start() override;

 private:
  engine::Routine RoutineCheckAvailability();
  engine::Routine RoutineInstall();
  engine::ARSession* Session() const;
  void Choose(engine::ARSessionState state);
  void Finish(bool supported);
  void SetCapable(bool capable);
  void StopListening();

  engine::EventToken stateToken_{};
  bool installing_ = false;
};

}  // namespace lumora
