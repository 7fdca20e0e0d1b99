#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"
#include "src/framework/data_assets.h"
#include "src/framework/state_machine.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class Animator;
class SceneObject;
}  // namespace lumora::engine

namespace lumora {

class ShakuChallenge;

// One move card: locked until its move is unlocked, its fill showing the progress of the run
// while its move is the one being earned. The card of a move just unlocked stays full.
class ShakuMoveContainer : public engine::Component {
 public:
  static constexpr const char* SHOW_TRIGGER = "Show";
  static constexpr const char* HIDE_TRIGGER = "Hide";

  engine::Ref<ShakuChallenge> shakuChallenge;
  engine::Ref<BoolData> moveData;
  // Switched by the card's animator.
  engine::Ref<engine::SceneObject> viewLocked;
  engine::Ref<engine::SceneObject> viewUnlocked;
  engine::Ref<engine::Image> imageUnlocked;
  engine::Ref<engine::Animator> animator;
  engine::Ref<FloatData> animatorSpeed;
  engine::Ref<FloatData> sensorProgressData;
  engine::Ref<StateMachine> stateMachine;
  engine::Ref<State> progressState;
  engine::Ref<EaseData> tweenEase;
  engine::Ref<FloatData> tweenSpeed;
  float currentProgress = 0.0f;

  // Follows the shared progress while this card's move is being earned.
  void UpdateProgress();
  void ResetCard();

  void Awake() override;

  static void Describe(engine::TypeBuilder<ShakuMoveContainer>& t);

 private:
  void OnMoveChanged();
  void StopFill();
};

}  // namespace lumora
