#pragma once

#include <string>

#include "engine/animation/animator.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "src/framework/data_assets.h"
#include "src/framework/state_machine.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class AudioSource;
}  // namespace lumora::engine

namespace lumora {

class ShakuDancerReward;
class ShakuMusicPlayer;

// The dance lens: a panel, two dancers on a world-space canvas and music, run by the reward's
// own state machine. The music plays low and swells while the user dances (isDancingData);
// while the capture preview is open it stays silent.
class ShakuReward : public engine::Component {
 public:
  engine::Ref<StateMachine> stateMachine;
  engine::Ref<State> stateInit;
  engine::Ref<State> stateStart;
  engine::Ref<State> stateComplete;
  engine::Ref<ShakuDancerReward> dancerLeft;
  engine::Ref<ShakuDancerReward> dancerRight;
  engine::Ref<engine::Animator> animator;  // the reward panel: "Show" / "Hide"
  engine::Ref<BoolData> isDancingData;
  engine::Ref<ShakuMusicPlayer> shakuMusicPlayer;
  engine::Ref<engine::Canvas> targetCanvas;
  float volumeLow = 0.7f;
  float volumeHigh = 1.0f;
  float audioFadeSpeed = 0.3f;  // seconds of a volume fade
  engine::Ref<FloatData> startDelay;
  std::string REWARD_TIP_COPY;
  bool isMuted = false;

  void StartGame();
  void ResetGame();
  void CompleteGame();
  void MuteAudio();
  void UnmuteAudio();
  void SetTargetCanvasCamera(engine::Camera* camera);

  static void Describe(engine::TypeBuilder<ShakuReward>& t);

 protected:
  void Awake() override;

 private:
  engine::Routine RoutineStart();
  void OnDancingChanged();
  void SetPanelTrigger(const char* trigger);
  void ChangeTo(State* state);
  engine::AudioSource* Music() const;
  void StopVolumeTween();
};

}  // namespace lumora
