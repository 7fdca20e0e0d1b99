#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"

namespace lumora::engine {

class Log;
class SceneObject;
class Transform;
class World;

// Behaviour attached to one scene object. The world calls the lifecycle hooks:
//   Awake      once, when the component exists on an active object (deferred until the object
//              is first active in the hierarchy);
//   OnEnable   each time it becomes enabled and active in the hierarchy (right after Awake);
//   Start      once, in the frame's start pass, before its first Update;
//   FixedUpdate / Update / LateUpdate   every frame while enabled and active;
//   OnDisable  each time it stops being enabled and active (also before OnDestroy);
//   OnDestroy  once, when it is destroyed (only if it was ever awake).
// Deactivating the object stops the component's routines; disabling the component does not.
class Component : public Object {
 public:
  Component();
  ~Component() override;

  SceneObject& sceneObject() const { return *object_; }
  Transform& transform() const;
  World& world() const { return *world_; }
  Log& log() const;

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its object active in the hierarchy, and awake.
  bool isActiveAndEnabled() const { return enableCalled_; }
  bool isDestroyPending() const { return destroyPending_; }

  template <class T>
  T* GetComponent() const;

  // Runs `routine` on this component. It starts at once; it stops when the component is
  // destroyed, its object deactivated, or on StopRoutine. An inactive component cannot start
  // routines: the call logs an error and returns an empty handle.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();

  // Delayed and repeating calls, named so they can be cancelled; they run on scaled time in
  // the frame's routine pass and die with the component.
  void Invoke(std::string name, std::function<void()> call, float delaySeconds);
  void InvokeRepeating(std::string name, std::function<void()> call, float delaySeconds,
                       float repeatSeconds);
  void CancelInvoke();
  void CancelInvoke(const std::string& name);
  bool IsInvoking(const std::string& name) const;
  bool IsInvoking() const;

  // Subscribes to an event for the lifetime of this component: the subscription is removed
  // when the component is destroyed. Returns the token for an earlier removal.
  template <class... Args, class F>
  EventToken Listen(Event<Args...>& event, F&& listener) {
    const EventToken token = event.Add(std::forward<F>(listener));
    removers_.push_back(event.RemoverFor(token));
    return token;
  }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class World;
  friend class SceneObject;
  friend class RoutineScheduler;
  friend class FrameLoop;

  SceneObject* object_ = nullptr;
  World* world_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enableCalled_ = false;
  bool started_ = false;
  bool destroyRequested_ = false;  // Destroy was called on this component itself
  bool destroyPending_ = false;    // requested, or its object is pending destroy
  int activeRoutines_ = 0;
  std::vector<std::function<void()>> removers_;
};

}  // namespace lumora::engine
