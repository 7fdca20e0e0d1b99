#pragma once

#include "engine/ar/ar_plane_manager.h"
#include "engine/ar/ar_session_origin.h"
#include "engine/core/event.h"
#include "engine/render/camera.h"
#include "src/experience/experience_controller_base.h"

namespace lumora {

// Carries the AR planes-changed arguments (added, updated and removed planes) to whoever
// listens on the experience's controller rather than on the tracker scene.
using ARPlaneManagerEvent = engine::Event<const engine::ARPlanesChangedArgs&>;

// An experience controller that finds the AR rig of the tracker scene once it arrives: the
// session origin, its plane manager and the AR camera below it. It then raises `OnARReady`
// and forwards the plane manager's changes, so content and subclasses never look inside the
// tracker scene themselves.
class GenericExperienceController : public ExperienceControllerBase {
 public:
  bool isInitialised = false;
  engine::Ref<engine::Camera> arCamera;
  engine::Ref<engine::ARSessionOrigin> arSessionOrigin;
  engine::Ref<engine::ARPlaneManager> arPlaneManager;

  engine::Event<> OnARReady;
  ARPlaneManagerEvent OnARPlaneManagerEvent;

  // Forgets the rig, so the next tracker scene is taken up afresh.
  void ResetState();
  // Stops looking for further surfaces; the planes found so far stay.
  void StopPlaneTracking();

  void OnEffectBaseDestroy() override;

  static void Describe(engine::TypeBuilder<GenericExperienceController>& t);

 protected:
  void Update() override;

 private:
  void Initialise();

  engine::EventToken planesToken_{};
};

}  // namespace lumora
