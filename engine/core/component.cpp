/*
 * Forwards a component's requests to its world, passing the component as owner so that its
 * routines and delayed calls can be stopped together. Both object_ and world_ must be set before
 * these methods are used, so a constructor cannot call them.
 */
#include "engine/core/component.h"

#include "engine/core/scene_object.h"
#include "engine/core/world.h"

namespace lumora::engine {

Component::Component() = default;
Component::~Component() = default;

Transform& Component::transform() const { return object_->transform(); }

Log& Component::log() const { return world_->log(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  world_->OnStructureChanged();
  if (enabled) {
    // On an inactive object only the flag changes here, and no activation is requested.
    if (object_->activeInHierarchy()) world_->ActivateComponent(*this);
  } else {
    world_->DeactivateComponent(*this);
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  // Also refuses a component that is being destroyed, though the logged text speaks only of an
  // inactive object.
  if (!object_->activeInHierarchy() || destroyPending_ || !IsAlive()) {
    log().Error("Routine couldn't be started because the object '" + object_->name() +
                "' is inactive!");
    return {};
  }
  return world_->routines().Start(std::move(routine), this);
}

void Component::StopRoutine(RoutineHandle handle) { world_->routines().Stop(handle); }

void Component::StopAllRoutines() { world_->routines().StopAll(this); }

void Component::Invoke(std::string name, std::function<void()> call, float delaySeconds) {
  // A repeat of 0.0 marks a call that runs once, which is why InvokeRepeating refuses it.
  world_->invokes().Add(this, std::move(name), std::move(call), delaySeconds, 0.0);
}

void Component::InvokeRepeating(std::string name, std::function<void()> call, float delaySeconds,
                                float repeatSeconds) {
  // Nothing is scheduled on refusal: a delay of 2 with a repeat of 0 does not even run the first
  // call.
  if (repeatSeconds <= 0.0f) {
    log().Error("InvokeRepeating of '" + name + "' needs a repeat rate above zero");
    return;
  }
  world_->invokes().Add(this, std::move(name), std::move(call), delaySeconds, repeatSeconds);
}

void Component::CancelInvoke() { world_->invokes().Cancel(this); }

void Component::CancelInvoke(const std::string& name) { world_->invokes().Cancel(this, name); }

bool Component::IsInvoking(const std::string& name) const {
  // The name goes by pointer so that null, as in the overload below, can mean any name.
  return world_->invokes().IsPending(this, &name);
}

bool Component::IsInvoking() const { return world_->invokes().IsPending(this, nullptr); }

}  // namespace lumora::engine
