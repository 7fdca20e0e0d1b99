/*
 * Sets the dancing flag back to false after a quiet period in the lens. A change to true while the
 * reward is in its start state stops the old timer and starts a new one.
 */
#include "src/nigeria/shaku_beat_logic_reward.h"

#include "engine/content/type_builder.h"
#include "src/nigeria/shaku_reward.h"

namespace lumora {

void ShakuBeatLogicReward::Awake() {
  if (isDancingData) Listen(isDancingData->OnValueChanged, [this] { OnDancingChanged(); });
}

void ShakuBeatLogicReward::OnDancingChanged() {
  if (!shakuReward || !shakuReward->stateMachine || !isDancingData->Value) return;
  if (!shakuReward->stateMachine->IsCurrentState(shakuReward->stateStart.Get())) return;
  StopAllRoutines();
  if (isActiveAndEnabled()) StartRoutine(RoutineAutoRestore());
}

engine::Routine ShakuBeatLogicReward::RoutineAutoRestore() {
  if (!autoRestoreEnaled) co_return;
  co_await engine::WaitForSeconds(autoRestoreTime ? autoRestoreTime->Value : 0.0f);
  // The change this raises reaches OnDancingChanged too, which returns at its Value check, so no
  // new timer starts.
  isDancingData->SetValue(false);
}

void ShakuBeatLogicReward::Describe(engine::TypeBuilder<ShakuBeatLogicReward>& t) {
  t.field("shakuReward", &ShakuBeatLogicReward::shakuReward)
      .field("isDancingData", &ShakuBeatLogicReward::isDancingData)
      .field("autoRestoreTime", &ShakuBeatLogicReward::autoRestoreTime)
      .field("autoRestoreEnaled", &ShakuBeatLogicReward::autoRestoreEnaled);
}

}  // namespace lumora
