#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "src/framework/audio_data.h"
#include "src/framework/audio_manager_data.h"
#include "src/framework/data_assets.h"
#include "src/framework/state_machine.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class SceneObject;
}  // namespace lumora::engine

namespace lumora {

class ExperienceUnlockRewardButton;
class ShakuBeatLogic;
class ShakuControls;
class ShakuCountdown;

// The tap-rhythm dance game: a run of on-beat taps unlocks each of three moves in turn, with
// tips and a countdown between them, and after the third the continue button leads on. Every
// component of the game follows the challenge's state machine.
class ShakuChallenge : public engine::Component {
 public:
  engine::Ref<StateMachine> stateMachine;
  engine::Ref<State> stateInit;
  engine::Ref<State> stateStart;
  engine::Ref<State> stateUnlock1;
  engine::Ref<State> stateUnlock2;
  engine::Ref<State> stateUnlock3;
  engine::Ref<State> stateComplete;

  engine::Ref<ShakuControls> shakuControls;
  engine::Ref<ShakuBeatLogic> shakuBeatLogic;
  engine::Ref<ShakuCountdown> shakuCountdown;
  engine::Ref<ExperienceUnlockRewardButton> completeButton;
  // Switched off at every reset; the debug objects are the content's and left alone.
  engine::Ref<engine::SceneObject> startButton;
  engine::Ref<engine::SceneObject> debugToggle;
  engine::Ref<engine::SceneObject> debugResetButton;
  engine::Ref<engine::SceneObject> debugSliders;

  engine::Ref<BoolData> move1;
  engine::Ref<BoolData> move2;
  engine::Ref<BoolData> move3;

  engine::Ref<FloatData> startDelay;
  engine::Ref<FloatData> tutorialDelay;
  engine::Ref<FloatData> tutorialDuration;
  engine::Ref<FloatData> messageDuration;
  engine::Ref<FloatData> messageDelay;
  float messageBetweenDelay = 0.5f;

  engine::Ref<AudioManagerData> audioManagerData;
  engine::Ref<AudioData> successAudio;

  std::string TUTORIAL_COPY;
  std::string UNLOCK_1_COPY;
  std::string NEXT_UNLOCK_1_COPY;
  std::string UNLOCK_2_COPY;
  std::string UNLOCK_3_COPY;
  std::string WELLDONE_COPY;
  std::string CONTINUE_COPY;

  // Starts a fresh run: from any state but the reset one it passes through the reset first,
  // so a game started after a finished (or half-played) one begins with no move unlocked.
  void StartGame();
  void ResetGame();
  void CompleteGame();
  // The index of the first move not unlocked yet: 0..2, or 3 when all are.
  int GetCurrentMove() const;
  void UnlockMove();

  bool IsState(const engine::Ref<State>& state) const;

  void Awake() override;
  void Start() override;

  static void Describe(engine::TypeBuilder<ShakuChallenge>& t);

 private:
  void ChangeTo(const engine::Ref<State>& state);
  void OnStateChange();
  void ResetChallenge();
  void AfterPanelHidden(engine::Routine (ShakuChallenge::*messages)());
  float Seconds(const engine::Ref<FloatData>& data) const { return data ? data->Value : 0.0f; }
  float Pause() const { return Seconds(messageDuration) + messageBetweenDelay; }

  engine::Routine RoutineEnterInit();
  engine::Routine RoutineDelayedStart();
  engine::Routine RoutineTutorial();
  // One message in the middle for messageDuration, then the pause before the next.
  engine::Routine RoutineMessage(std::string key);
  engine::Routine RoutineUnlock1();
  engine::Routine RoutineUnlock2();
  engine::Routine RoutineUnlock3();
};

}  // namespace lumora
