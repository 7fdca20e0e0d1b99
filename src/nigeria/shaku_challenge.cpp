/*
 * Runs the dance challenge as a chain of states. A tap travels from the controls to the beat
 * logic, whose unlock event sets the next move flag and changes the state; OnStateChange answers
 * by hiding the button and playing that step's messages, and the countdown after the first two
 * unlocks restores the beat logic for the next run. The timed waits are routines of this
 * component, so ResetChallenge can cancel those still pending. Subscriptions are made in Start,
 * before stateInit is entered.
 */
#include "src/nigeria/shaku_challenge.h"

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "src/experience/experience_unlock_reward_button.h"
#include "src/framework/audio_manager.h"
#include "src/nigeria/shaku_beat_logic.h"
#include "src/nigeria/shaku_controls.h"
#include "src/nigeria/shaku_countdown.h"
#include "src/ui/toast_utils.h"

namespace lumora {

namespace {

// Settling time before the first state, so every component of the content has woken and
// subscribed when the reset state is announced.
constexpr float kEnterInitDelay = 0.1f;

}  // namespace

void ShakuChallenge::Awake() {
  if (stateMachine) stateMachine->Reset();
  // Called directly, since state changes are only listened to from Start on.
  ResetChallenge();
}

void ShakuChallenge::Start() {
  if (shakuBeatLogic) {
    Listen(shakuBeatLogic->OnMoveUnlocked, [this] { UnlockMove(); });
    if (shakuCountdown) {
      Listen(shakuBeatLogic->OnBeatPulsed, [this] {
        if (shakuCountdown) shakuCountdown->Pulse();
      });
    }
    if (shakuControls) {
      // The callback is handed through, so whoever raised the tap learns whether it counted.
      Listen(shakuControls->OnTapped, [this](const std::function<void(bool)>& callBack) {
        if (shakuBeatLogic) shakuBeatLogic->OnTapped(callBack);
      });
    }
  }
  if (stateMachine)
    Listen(stateMachine->OnStateChange, [this](State*, State*) { OnStateChange(); });
  if (shakuCountdown && shakuBeatLogic) {
    // RestoreBeat clears the mark left by the unlock, which lets the animation follow the run
    // again.
    Listen(shakuCountdown->OnCountDownGo, [this] {
      if (shakuBeatLogic) shakuBeatLogic->RestoreBeat();
    });
  }
  if (completeButton) Listen(completeButton->OnButtonClicked, [this] { CompleteGame(); });
  StartRoutine(RoutineEnterInit());
}

engine::Routine ShakuChallenge::RoutineEnterInit() {
  co_await engine::WaitForSeconds(kEnterInitDelay);
  // Keep this last: entering stateInit leads to ResetChallenge, which stops the routines of this
  // component, this one included.
  ChangeTo(stateInit);
}

bool ShakuChallenge::IsState(const engine::Ref<State>& state) const {
  return stateMachine && state && stateMachine->IsCurrentState(state.Get());
}

void ShakuChallenge::ChangeTo(const engine::Ref<State>& state) {
  if (stateMachine && state) stateMachine->ChangeToState(state.Get());
}

void ShakuChallenge::StartGame() {
  // A restart from stateStart goes through stateInit too, so the reset is announced before the new
  // run.
  if (!IsState(stateInit)) ChangeTo(stateInit);
  ChangeTo(stateStart);
}

void ShakuChallenge::ResetGame() { ChangeTo(stateInit); }

void ShakuChallenge::CompleteGame() { ChangeTo(stateComplete); }

// The flags are read in order, and the first one unset or missing ends the count: with move1 and
// move3 set but not move2, the result is 1.
int ShakuChallenge::GetCurrentMove() const {
  auto set = [](const engine::Ref<BoolData>& move) { return move && move->Value; };
  if (!set(move1)) return 0;
  if (!set(move2)) return 1;
  if (!set(move3)) return 2;
  return 3;
}

void ShakuChallenge::UnlockMove() {
  if (audioManagerData && successAudio) {
    if (AudioManager* manager = audioManagerData->AudioManager()) manager->PlaySFX(successAudio);
  }
  const engine::Ref<BoolData>* moves[] = {&move1, &move2, &move3};
  const engine::Ref<State>* states[] = {&stateUnlock1, &stateUnlock2, &stateUnlock3};
  for (int i = 0; i < 3; ++i) {
    const engine::Ref<BoolData>& move = *moves[i];
    if (!move || move->Value) continue;
    // The flag is set before the state changes, so whatever reacts to the new state already reads
    // the new move count. From no move unlocked, move1 becomes true, GetCurrentMove returns 1 and
    // stateUnlock1 follows.
    move->SetValue(true);
    ChangeTo(*states[i]);
    return;
  }
}

void ShakuChallenge::ResetChallenge() {
  // Routines go first, so that no pending message or countdown start can follow the reset.
  StopAllRoutines();
  if (completeButton) completeButton->Hide();
  if (startButton) startButton->SetActive(false);
  if (shakuBeatLogic) shakuBeatLogic->Reset();
  if (shakuCountdown) shakuCountdown->Reset();
}

void ShakuChallenge::OnStateChange() {
  if (IsState(stateInit)) {
    ResetChallenge();
  } else if (IsState(stateStart)) {
    // The reset has to come before the routine starts, as it would otherwise cancel it.
    ResetChallenge();
    StartRoutine(RoutineDelayedStart());
  } else if (IsState(stateUnlock1)) {
    AfterPanelHidden(&ShakuChallenge::RoutineUnlock1);
  } else if (IsState(stateUnlock2)) {
    AfterPanelHidden(&ShakuChallenge::RoutineUnlock2);
  } else if (IsState(stateUnlock3)) {
    // Stops the routines that earlier steps left waiting, so that none of their tips shows among
    // the closing messages.
    StopAllRoutines();
    AfterPanelHidden(&ShakuChallenge::RoutineUnlock3);
  }
}

// The messages of an unlock wait for the button to be gone, so it cannot be tapped meanwhile.
void ShakuChallenge::AfterPanelHidden(engine::Routine (ShakuChallenge::*messages)()) {
  // The callback holds a reference and tests it when it runs, as the component may be gone or
  // disabled by the time the button is hidden. Without controls there is nothing to wait for and
  // the messages start at once.
  auto run = [self = engine::Ref<ShakuChallenge>(this), messages] {
    if (self && self->isActiveAndEnabled()) self->StartRoutine((self.Get()->*messages)());
  };
  if (shakuControls) {
    shakuControls->Hide(run);
  } else {
    run();
  }
}

engine::Routine ShakuChallenge::RoutineMessage(std::string key) {
  ToastUtils::ShowLocalisedToast(world(), key, ToastPosition::Middle, Seconds(messageDuration),
                                 0.0f);
  // With a messageDuration of 2 and a messageBetweenDelay of 0.5, the toast is shown for 2 seconds
  // and the wait takes 2.5, which leaves half a second between messages.
  co_await engine::WaitForSeconds(Pause());
}

engine::Routine ShakuChallenge::RoutineDelayedStart() {
  co_await engine::WaitForSeconds(Seconds(startDelay));
  if (!shakuControls) co_return;
  // The tutorial starts from the callback of Show, so tutorialDelay counts from there and not from
  // the start of the game.
  shakuControls->Show([self = engine::Ref<ShakuChallenge>(this)] {
    if (self && self->isActiveAndEnabled()) self->StartRoutine(self->RoutineTutorial());
  });
}

engine::Routine ShakuChallenge::RoutineTutorial() {
  co_await engine::WaitForSeconds(Seconds(tutorialDelay));
  ToastUtils::ShowLocalisedToast(world(), TUTORIAL_COPY, ToastPosition::Speech,
                                 Seconds(tutorialDuration), 0.0f);
}

// With a messageDelay of 1 and 2.5 seconds per message, the first text comes at 1 second, the
// second at 3.5 and the countdown at 6.
engine::Routine ShakuChallenge::RoutineUnlock1() {
  co_await engine::WaitForSeconds(Seconds(messageDelay));
  co_await RoutineMessage(UNLOCK_1_COPY);
  co_await RoutineMessage(NEXT_UNLOCK_1_COPY);
  ToastUtils::HideToast(world());
  if (shakuCountdown) shakuCountdown->StartCountDown();
}

engine::Routine ShakuChallenge::RoutineUnlock2() {
  co_await engine::WaitForSeconds(Seconds(messageDelay));
  co_await RoutineMessage(UNLOCK_2_COPY);
  ToastUtils::HideToast(world());
  if (shakuCountdown) shakuCountdown->StartCountDown();
}

// No countdown follows here, as no move is left to unlock. messageDelay is waited a second time
// before the continue tip, and a click on completeButton then leads to CompleteGame.
engine::Routine ShakuChallenge::RoutineUnlock3() {
  co_await engine::WaitForSeconds(Seconds(messageDelay));
  co_await RoutineMessage(UNLOCK_3_COPY);
  co_await RoutineMessage(WELLDONE_COPY);
  ToastUtils::HideToast(world());
  co_await engine::WaitForSeconds(Seconds(messageDelay));
  // No time limit: the tip stays until the player presses continue.
  ToastUtils::ShowLocalisedToast(world(), CONTINUE_COPY, ToastPosition::Speech, 0.0f, 0.0f);
  if (completeButton) completeButton->Show();
}

void ShakuChallenge::Describe(engine::TypeBuilder<ShakuChallenge>& t) {
  t.field("stateMachine", &ShakuChallenge::stateMachine)
      .field("stateInit", &ShakuChallenge::stateInit)
      .field("stateStart", &ShakuChallenge::stateStart)
      .field("stateUnlock1", &ShakuChallenge::stateUnlock1)
      .field("stateUnlock2", &ShakuChallenge::stateUnlock2)
      .field("stateUnlock3", &ShakuChallenge::stateUnlock3)
      .field("stateComplete", &ShakuChallenge::stateComplete)
      .field("shakuControls", &ShakuChallenge::shakuControls)
      .field("shakuBeatLogic", &ShakuChallenge::shakuBeatLogic)
      .field("shakuCountdown", &ShakuChallenge::shakuCountdown)
      .field("completeButton", &ShakuChallenge::completeButton)
      .field("startButton", &ShakuChallenge::startButton)
      .field("debugToggle", &ShakuChallenge::debugToggle)
      .field("debugResetButton", &ShakuChallenge::debugResetButton)
      .field("debugSliders", &ShakuChallenge::debugSliders)
      .field("move1", &ShakuChallenge::move1)
      .field("move2", &ShakuChallenge::move2)
      .field("move3", &ShakuChallenge::move3)
      .field("startDelay", &ShakuChallenge::startDelay)
      .field("tutorialDelay", &ShakuChallenge::tutorialDelay)
      .field("tutorialDuration", &ShakuChallenge::tutorialDuration)
      .field("messageDuration", &ShakuChallenge::messageDuration)
      .field("messageDelay", &ShakuChallenge::messageDelay)
      .field("messageBetweenDelay", &ShakuChallenge::messageBetweenDelay)
      .field("audioManagerData", &ShakuChallenge::audioManagerData)
      .field("successAudio", &ShakuChallenge::successAudio)
      .field("TUTORIAL_COPY", &ShakuChallenge::TUTORIAL_COPY)
      .field("UNLOCK_1_COPY", &ShakuChallenge::UNLOCK_1_COPY)
      .field("NEXT_UNLOCK_1_COPY", &ShakuChallenge::NEXT_UNLOCK_1_COPY)
      .field("UNLOCK_2_COPY", &ShakuChallenge::UNLOCK_2_COPY)
      .field("UNLOCK_3_COPY", &ShakuChallenge::UNLOCK_3_COPY)
      .field("WELLDONE_COPY", &ShakuChallenge::WELLDONE_COPY)
      .field("CONTINUE_COPY", &ShakuChallenge::CONTINUE_COPY)
      .method("StartGame", &ShakuChallenge::StartGame)
      .method("ResetGame", &ShakuChallenge::ResetGame)
      .method("CompleteGame", &ShakuChallenge::CompleteGame)
      .method("UnlockMove", &ShakuChallenge::UnlockMove);
}

}  // namespace lumora
