/*
 * Mirrors the AR service's planes as scene objects, matched by plane id. Enabling requests
 * detection, subscribes to changes and feeds the planes already known through HandleChanged, the
 * same path later changes take. HandleChanged creates, moves or destroys the objects, then raises
 * planesChanged with the components it touched.
 */
#include "engine/ar/ar_plane_manager.h"

#include "engine/ar/ar_session_origin.h"
#include "engine/ar/ar_tracked_plane.h"
#include "engine/content/type_builder.h"
#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/core/services.h"
#include "engine/core/world.h"

namespace lumora::engine {

// The mode is stored even while inactive; OnEnable sends it later, so an inactive manager does not
// switch detection on.
void ARPlaneManager::SetDetectionMode(PlaneDetectionMode mode) {
  requestedDetectionMode = mode;
  if (!enabled() || !sceneObject().activeInHierarchy()) return;
  if (auto* ar = GetService<ARService>(world())) ar->SetPlaneDetectionMode(mode);
}

std::vector<ARTrackedPlane*> ARPlaneManager::trackables() const {
  std::vector<ARTrackedPlane*> out;
  for (const auto& [id, plane] : planes_) {
    if (plane) out.push_back(plane.Get());
  }
  return out;
}

ARTrackedPlane* ARPlaneManager::GetPlane(TrackableId id) const {
  auto it = planes_.find(id);
  // Null for an unknown id and also for a plane whose object is gone, though its entry is still in
  // the map.
  return it == planes_.end() ? nullptr : it->second.Get();
}

void ARPlaneManager::OnEnable() {
  auto* ar = GetService<ARService>(world());
  if (!ar) return;
  ar->SetPlaneDetectionMode(requestedDetectionMode);
  token_ = Listen(ar->OnPlanesChanged, [this](const ARPlanesChanged& c) { HandleChanged(c); });
  listening_ = true;
  // Planes found before this manager existed count as added now.
  ARPlanesChanged existing;
  for (const ARPlane& plane : ar->planes()) {
    // Planes kept from an earlier enable are skipped, so they are not announced as added twice.
    if (!planes_.contains(plane.id)) existing.added.push_back(plane);
  }
  if (!existing.empty()) HandleChanged(existing);
}

void ARPlaneManager::OnDisable() {
  auto* ar = GetService<ARService>(world());
  // If OnEnable found no service, nothing was subscribed and token_ holds no registration to
  // remove.
  if (!ar || !listening_) return;
  ar->OnPlanesChanged.Remove(token_);
  listening_ = false;
  ar->SetPlaneDetectionMode(PlaneDetectionMode::None);
}

void ARPlaneManager::OnDestroy() { planes_.clear(); }

Pose ARPlaneManager::WorldPose(const ARPlane& plane) const {
  // The origin is looked for on this same object; without one, session space is taken as scene
  // space.
  const auto* origin = sceneObject().GetComponent<ARSessionOrigin>();
  return origin ? origin->ToWorld(plane.pose) : plane.pose;
}

ARTrackedPlane* ARPlaneManager::Create(const ARPlane& plane) {
  SceneObject& parent = sceneObject();
  SceneObject& object = planePrefab ? Instantiate(*planePrefab, &parent)
                                    : parent.scene().CreateObject("ARPlane", &parent);
  // A template may already carry the component, with its own settings; it gets one only if it
  // lacks it.
  auto* tracked = object.GetComponent<ARTrackedPlane>();
  if (!tracked) tracked = &object.AddComponent<ARTrackedPlane>();
  object.SetName("ARPlane " + std::to_string(plane.id));
  planes_[plane.id] = tracked;
  return tracked;
}

void ARPlaneManager::HandleChanged(const ARPlanesChanged& changed) {
  ARPlanesChangedArgs args;
  for (const ARPlane& plane : changed.added) {
    ARTrackedPlane* tracked = GetPlane(plane.id);
    // An added plane that already has an object reuses it, but is still reported as added.
    if (!tracked) tracked = Create(plane);
    tracked->Apply(plane, WorldPose(plane));
    args.added.push_back(tracked);
  }
  for (const ARPlane& plane : changed.updated) {
    ARTrackedPlane* tracked = GetPlane(plane.id);
    if (!tracked) continue;  // its object was destroyed by someone else
    tracked->Apply(plane, WorldPose(plane));
    args.updated.push_back(tracked);
  }
  for (const ARPlane& plane : changed.removed) {
    auto it = planes_.find(plane.id);
    if (it == planes_.end()) continue;
    if (ARTrackedPlane* tracked = it->second.Get()) {
      // Destroyed only at the end of the frame, so the pointer in args stays usable during Raise.
      // The map entry goes now, so listeners calling GetPlane with this id get null.
      args.removed.push_back(tracked);
      world().Destroy(tracked->sceneObject());
    }
    planes_.erase(it);
  }
  // Stays silent when nothing was touched, for instance when only planes without an object were
  // updated.
  if (!args.added.empty() || !args.updated.empty() || !args.removed.empty()) {
    planesChanged.Raise(args);
  }
}

void ARPlaneManager::Describe(TypeBuilder<ARPlaneManager>& t) {
  t.field("planePrefab", &ARPlaneManager::planePrefab)
      .field("requestedDetectionMode", &ARPlaneManager::requestedDetectionMode);
}

}  // namespace lumora::engine
