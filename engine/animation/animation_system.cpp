/*
 * Keeps the list of enabled animators and steps them from a hook in the frame's Animation stage.
 * Animators add and remove themselves as they are enabled and disabled.
 */
#include "engine/animation/animation_system.h"

#include <algorithm>

#include "engine/animation/animator.h"

namespace lumora::engine {

AnimationSystem::AnimationSystem(World& world)
    : world_(world), hook_(world.AddFrameHook(FrameStage::Animation, [this] {
        Step(static_cast<float>(world_.time().deltaTime));
      })) {}

AnimationSystem::~AnimationSystem() { world_.RemoveFrameHook(hook_); }

void AnimationSystem::Register(Animator& animator) {
  // A second registration is ignored, so no animator is stepped twice a frame.
  if (std::find(animators_.begin(), animators_.end(), &animator) == animators_.end()) {
    animators_.push_back(&animator);
  }
}

void AnimationSystem::Unregister(Animator& animator) { std::erase(animators_, &animator); }

void AnimationSystem::Step(float deltaTime) {
  // An animator's event may enable, disable or destroy animators: step a snapshot, by Ref.
  std::vector<Ref<Animator>> snapshot(animators_.begin(), animators_.end());
  for (const Ref<Animator>& ref : snapshot) {
    // Null when an earlier animator's event destroyed this one.
    Animator* a = ref.Get();
    if (!a || a->isDestroyPending() || !a->isActiveAndEnabled()) continue;
    a->Step(deltaTime);
  }
}

}  // namespace lumora::engine
