/*
 * Plane edits change the plane list at once and also collect in a pending batch, which Update
 * raises as one event. Session state changes do not wait for Update.
 */
#include "engine/services/scripted_ar.h"

#include <algorithm>

namespace lumora::engine {

void ScriptedAR::SetState(ARSessionState state) {
  if (state_ == state) return;
  state_ = state;
  OnStateChanged.Raise(state);
}

void ScriptedAR::AddPlane(ARPlane plane) {
  planes_.push_back(plane);
  pending_.added.push_back(std::move(plane));
}

void ScriptedAR::UpdatePlane(ARPlane plane) {
  auto it = std::find_if(planes_.begin(), planes_.end(),
                         [&](const ARPlane& p) { return p.id == plane.id; });
  if (it == planes_.end()) return;
  *it = plane;
  pending_.updated.push_back(std::move(plane));
}

void ScriptedAR::RemovePlane(TrackableId id) {
  auto it =
      std::find_if(planes_.begin(), planes_.end(), [&](const ARPlane& p) { return p.id == id; });
  if (it == planes_.end()) return;
  // Copied before the erase, so the event can still carry the plane's last data.
  pending_.removed.push_back(*it);
  planes_.erase(it);
}

void ScriptedAR::ResetSession() {
  while (!planes_.empty()) RemovePlane(planes_.front().id);
}

std::shared_ptr<AsyncOperation> ScriptedAR::Install() {
  ++installRequests_;
  // Requests made while an install is waiting share its operation, though each one is counted.
  if (!install_) install_ = std::make_shared<AsyncOperation>();
  return install_;
}

void ScriptedAR::FinishInstall(bool succeeded) {
  // Taken out of the member first, so an Install call made by a state listener gets a new
  // operation instead of the one about to finish.
  auto op = std::move(install_);
  install_.reset();
  SetState(succeeded ? ARSessionState::Ready : ARSessionState::NeedsInstall);
  if (!op) return;
  if (succeeded) {
    op->Complete();
  } else {
    op->Fail("install failed");
  }
}

void ScriptedAR::Update(double) {
  if (pending_.empty()) return;
  // The batch is detached before raising, so edits made by a listener wait for the next Update.
  ARPlanesChanged changed = std::move(pending_);
  pending_ = {};
  OnPlanesChanged.Raise(changed);
}

}  // namespace lumora::engine
