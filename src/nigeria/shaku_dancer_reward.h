#pragma once

#include <random>

#include "engine/animation/animator.h"
#include "engine/audio/music_timing_source.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/framework/data_assets.h"
#include "src/framework/state.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
struct MusicEvent;
}  // namespace lumora::engine

namespace lumora {

class ShakuReward;

// One of the lens's two dancers: idle while the user is still, and one of four dances,
// picked at random (each dancer by itself) at the start and at every "sync" of the music,
// while the user dances.
class ShakuDancerReward : public engine::Component {
 public:
  static constexpr int kDanceCount = 4;

  engine::Ref<ShakuReward> shakuReward;
  engine::Ref<BoolData> isDancingData;
  engine::Ref<engine::Animator> animator;
  engine::Ref<FloatData> animatorSpeed;
  engine::Ref<engine::MusicTimingSource> musicTiming;
  int currentAnimation = 0;  // 0..3, the dance shown while dancing

  // The trigger for the current selection: "Idle" while not dancing.
  const char* AnimationTrigger() const;
  void UpdateAnimation();
  // Draws of the dance picks; seed for repeatable picks.
  void SetRandomSeed(unsigned seed) { random_.seed(seed); }

  static void Describe(engine::TypeBuilder<ShakuDancerReward>& t);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnStateChange(State* currentState);
  void OnMusicEvent(const engine::MusicEvent& event);
  void PickAnimation();
  void ReplayDefaultState();
  void StopAndReset();
  bool IsDancing() const { return isDancingData && isDancingData->Value; }

  std::mt19937 random_{std::random_device{}()};
};

}  // namespace lumora
