/*
 * Finds out whether the device can run AR and publishes the answer through the world's shared
 * ARHelper. Start first tests the API level, then a routine makes sure there is a session object,
 * waits, and passes the session's state to Choose. Choose either settles the answer, subscribes to
 * the session so that it runs again on the next state, or hands over to the install routine.
 * Finish ends the session-based check: it drops the subscription, destroys the session object and
 * raises the status event.
 */
#include "src/experience/ar_detection_helper.h"

#include <string>

#include "engine/ar/ar_session.h"
#include "engine/content/type_builder.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/services.h"
#include "engine/core/world.h"
#include "engine/services/host.h"
#include "src/experience/ar_helper.h"

namespace lumora {

using engine::ARSessionState;

// Ready, initializing and tracking all count as supported, while None, which also stands for a
// missing session, counts as unsupported. The return after the switch covers values outside the
// listed enumerators.
ARCheckStep ARCheckStepFor(ARSessionState state) {
  switch (state) {
    case ARSessionState::CheckingAvailability:
      return ARCheckStep::KeepWaiting;
    case ARSessionState::NeedsInstall:
      return ARCheckStep::NeedsInstall;
    case ARSessionState::Installing:
      return ARCheckStep::Install;
    case ARSessionState::Ready:
    case ARSessionState::SessionInitializing:
    case ARSessionState::SessionTracking:
      return ARCheckStep::Supported;
    case ARSessionState::None:
    case ARSessionState::Unsupported:
      return ARCheckStep::Unsupported;
  }
  return ARCheckStep::Unsupported;
}

engine::Event<>& ARDetectionHelper::OnStatusChanged(engine::World& world) {
  return ARHelper::Of(world).OnStatusChanged;
}

void ARDetectionHelper::Start() { CheckARStatus(); }

// Reads SDK_INT through the host's class lookup. A missing host, class or value gives 0, which is
// below kMinimumSdk, so CheckARStatus then reports the device as not capable.
int ARDetectionHelper::getSDKInt() {
  auto* host = engine::GetService<engine::Host>(world());
  if (!host) return 0;
  auto version = host->FindClass("android.os.Build$VERSION");
  if (!version.handle) return 0;
  int level = 0;
  return version.handle->GetStaticInt("SDK_INT", level).ok() ? level : 0;
}

void ARDetectionHelper::CheckARStatus() {
  const int sdk = getSDKInt();
  world().log().Info("sdkVersion " + std::to_string(sdk));
  // The minimum itself passes: 23 ends here with a negative answer and no session object is made,
  // 24 goes on to the availability routine.
  if (sdk < kMinimumSdk) {
    SetCapable(false);
    return;
  }
  StartRoutine(RoutineCheckAvailability());
}

engine::ARSession* ARDetectionHelper::Session() const {
  return ARSessionObj ? ARSessionObj->GetComponentInChildren<engine::ARSession>(true) : nullptr;
}

engine::Routine ARDetectionHelper::RoutineCheckAvailability() {
  if (!ARSessionObj) {
    // In this object's scene: the active one may be unloaded while the check waits.
    if (arSessionTemplate) {
      ARSessionObj = &engine::Instantiate(*arSessionTemplate, sceneObject().scene());
    }
    // Gives the new session a second to move on from its first state. An ARSessionObj that was
    // already set skips this wait.
    co_await engine::WaitForSecondsRealtime(1);
  }
  engine::ARSession* session = Session();
  // With no session the state passed is None, so the check still ends with an answer: Choose maps
  // it to unsupported.
  Choose(session ? session->state() : ARSessionState::None);
}

void ARDetectionHelper::Choose(ARSessionState state) {
  if (installing_) return;  // the install routine gives the answer
  world().log().Info("ARSession.state: " + std::string(engine::ARSessionStateName(state)));
  switch (ARCheckStepFor(state)) {
    case ARCheckStep::KeepWaiting:
      world().log().Info("Still Checking Availability...");
      // The token keeps this to one subscription, however often the session reports that it is
      // still checking. The callback runs Choose again, so the check moves on without polling.
      if (!stateToken_) {
        if (engine::ARSession* session = Session()) {
          stateToken_ = Listen(session->OnStateChanged, [this](ARSessionState s) { Choose(s); });
        }
      }
      return;
    case ARCheckStep::NeedsInstall:
      SetCapable(false);
      return;
    case ARCheckStep::Install:
      world().log().Info("Supported, apk installing");
      // Set before the routine starts, so state changes raised during the install return at the
      // top of Choose and cannot finish the check early.
      installing_ = true;
      StartRoutine(RoutineInstall());
      return;
    case ARCheckStep::Supported:
      if (state == ARSessionState::Ready) {
        world().log().Info("Supported and installed");
      } else if (state == ARSessionState::SessionInitializing) {
        world().log().Info("Supported, apk installed. SessionInitializing...");
      } else {
        world().log().Info("Supported, apk installed. SessionTracking...");
      }
      Finish(true);
      return;
    case ARCheckStep::Unsupported:
      world().log().Info("Unsupported, Device Not Capable");
      Finish(false);
      return;
  }
}

engine::Routine ARDetectionHelper::RoutineInstall() {
  engine::ARSession* session = Session();
  if (!session) {
    installing_ = false;
    Finish(false);
    co_return;
  }
  auto install = session->Install();
  co_await install;
  installing_ = false;
  // An install that did not work leaves the device without AR for this run.
  if (!install->succeeded()) world().log().Warning("AR install failed: " + install->error());
  Finish(install->succeeded());
}

// Removes the subscription through Session(), which looks it up under ARSessionObj, so this has to
// run while that reference is still set. Without a token it does nothing.
void ARDetectionHelper::StopListening() {
  if (!stateToken_) return;
  if (engine::ARSession* session = Session()) session->OnStateChanged.Remove(stateToken_);
  stateToken_ = {};
}

void ARDetectionHelper::Finish(bool supported) {
  // The order matters: the listener is removed while the session can still be reached, then the
  // object is destroyed and the reference cleared, and only then do listeners hear the answer.
  StopListening();
  if (ARSessionObj) world().Destroy(*ARSessionObj);
  ARSessionObj = nullptr;
  SetCapable(supported);
}

void ARDetectionHelper::SetCapable(bool capable) {
  ARHelper& helper = ARHelper::Of(world());
  // The flag is written before the event is raised, because the event carries no value and
  // listeners have to read the flag themselves.
  helper.isARCapable = capable;
  helper.OnStatusChanged.Raise();
}

void ARDetectionHelper::Describe(engine::TypeBuilder<ARDetectionHelper>& t) {
  t.field("arSessionTemplate", &ARDetectionHelper::arSessionTemplate)
      .field("ARSessionObj", &ARDetectionHelper::ARSessionObj)
      .method("CheckARStatus", &ARDetectionHelper::CheckARStatus);
}

}  // namespace lumora
