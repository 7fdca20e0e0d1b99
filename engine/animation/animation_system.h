#pragma once

#include <vector>

#include "engine/core/world.h"

namespace lumora::engine {

class Animator;

// Steps every enabled animator once a frame, after the tweens and before LateUpdate, in the
// order they were enabled. Reached as world.Global<AnimationSystem>().
class AnimationSystem {
 public:
  explicit AnimationSystem(World& world);
  ~AnimationSystem();
  AnimationSystem(const AnimationSystem&) = delete;
  AnimationSystem& operator=(const AnimationSystem&) = delete;

  void Register(Animator& animator);
  void Unregister(Animator& animator);
  const std::vector<Animator*>& animators() const { return animators_; }

  // One animation step for every animator (the frame's hook).
  void Step(float deltaTime);

 private:
  World& world_;
  World::HookId hook_;
  std::vector<Animator*> animators_;
};

}  // namespace lumora::engine
