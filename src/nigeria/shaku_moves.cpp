/*
 * Shows the moves panel a set delay after the challenge enters stateStart and hides it on
 * stateInit. The delay runs as a routine, so both branches stop running routines before they act.
 */
#include "src/nigeria/shaku_moves.h"

#include "engine/content/type_builder.h"
#include "src/nigeria/shaku_challenge.h"

namespace lumora {

void ShakuMoves::Awake() {
  SlideDownTransitionBase::Awake();
  if (shakuChallenge && shakuChallenge->stateMachine) {
    Listen(shakuChallenge->stateMachine->OnStateChange,
           [this](State*, State*) { OnStateChange(); });
  }
}

void ShakuMoves::OnStateChange() {
  if (!shakuChallenge) return;
  if (shakuChallenge->IsState(shakuChallenge->stateInit)) {
    // A delayed show still waiting would otherwise bring the panel back after this Hide.
    StopAllRoutines();
    Hide();
  } else if (shakuChallenge->IsState(shakuChallenge->stateStart)) {
    // Entering stateStart again restarts the wait instead of leaving two shows pending.
    StopAllRoutines();
    StartRoutine(RoutineDelayedShow());
  }
}

engine::Routine ShakuMoves::RoutineDelayedShow() {
  co_await engine::WaitForSeconds(startDelay ? startDelay->Value : 0.0f);
  Show();
}

void ShakuMoves::Describe(engine::TypeBuilder<ShakuMoves>& t) {
  t.base<SlideDownTransitionBase>()
      .field("shakuChallenge", &ShakuMoves::shakuChallenge)
      .field("startDelay", &ShakuMoves::startDelay);
}

}  // namespace lumora
