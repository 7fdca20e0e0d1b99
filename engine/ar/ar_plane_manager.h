#pragma once

#include <map>
#include <vector>

#include "engine/content/scene_template.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/services/ar_service.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;
class ARTrackedPlane;
class ARSessionOrigin;

// The planes of one change, as the manager's objects. Removed planes' objects are destroyed at
// the end of the frame, so they are still there for the listeners.
struct ARPlanesChangedArgs {
  std::vector<ARTrackedPlane*> added;
  std::vector<ARTrackedPlane*> updated;
  std::vector<ARTrackedPlane*> removed;
};

// Keeps one object per detected plane while enabled: a clone of `planePrefab` (or a bare
// object without one) placed under the session origin, moved as the plane changes. Enabling it
// asks the platform for `requestedDetectionMode`; disabling stops detection.
class ARPlaneManager : public Component {
 public:
  Ref<SceneTemplate> planePrefab;
  PlaneDetectionMode requestedDetectionMode = PlaneDetectionMode::Horizontal;

  void SetDetectionMode(PlaneDetectionMode mode);
  std::vector<ARTrackedPlane*> trackables() const;
  ARTrackedPlane* GetPlane(TrackableId id) const;

  Event<const ARPlanesChangedArgs&> planesChanged;

  static void Describe(TypeBuilder<ARPlaneManager>& t);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void HandleChanged(const ARPlanesChanged& changed);
  ARTrackedPlane* Create(const ARPlane& plane);
  Pose WorldPose(const ARPlane& plane) const;

  std::map<TrackableId, Ref<ARTrackedPlane>> planes_;
  EventToken token_{};
  bool listening_ = false;
};

}  // namespace lumora::engine
