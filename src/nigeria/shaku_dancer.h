#pragma once

#include "engine/audio/music_timing_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/framework/data_assets.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class Animator;
class SceneObject;
struct MusicEvent;
}  // namespace lumora::engine

namespace lumora {

class ShakuChallenge;
class ShakuFeedback;
class State;

// The dancer on the floor: it dances the move the player is earning (or has just unlocked),
// idles between runs, stays in step with the music and pops the hit marker on every accepted
// tap at the part of the body the move is about.
class ShakuDancer : public engine::Component {
 public:
  static constexpr const char* IDLE_TRIGGER = "Idle";

  engine::Ref<ShakuChallenge> shakuChallenge;
  engine::Ref<IntData> selectedAnimationData;
  engine::Ref<engine::Animator> animator;
  engine::Ref<FloatData> animatorSpeed;
  engine::Ref<engine::MusicTimingSource> musicTimingSource;
  engine::Ref<engine::SceneObject> feedbackLegTransform;
  engine::Ref<engine::SceneObject> feedbackArmsOverHeadTransform;
  engine::Ref<engine::SceneObject> feedbackShakaShakingTransform;
  engine::Ref<ShakuFeedback> feedbackCircle;

  // Plays the current selection: the move's trigger, and the hit marker while it is earned.
  void UpdateAnimation();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Describe(engine::TypeBuilder<ShakuDancer>& t);

 private:
  void OnStateChange();
  void OnAnimatorSpeedChanged();
  void Select(int selection);
  // Back to the start of the dance, at `speed`.
  void Restart(float speed);
  float Speed() const { return animatorSpeed ? animatorSpeed->Value : 1.0f; }
};

}  // namespace lumora
