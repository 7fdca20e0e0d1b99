#pragma once

#include <functional>

#include "engine/audio/music_timing_source.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "engine/math/color.h"
#include "engine/render/sprite.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/rect_transform.h"
#include "src/framework/data_assets.h"
#include "src/ui/rect_transition_base.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
class Animator;
struct MusicEvent;
}  // namespace lumora::engine

namespace lumora {

class ShakuChallenge;
class ShakuCountdown;

// The round tap button: it pulses a ring with the music, reports each press to whoever judges
// it, flashes its face while pressed and shows the icon of the move being earned. It scales to
// nothing while hidden, so it cannot be tapped during messages and the countdown.
class ShakuControls : public ScaleTransitionBase,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler {
 public:
  static constexpr const char* PRESS_TRIGGER = "Press";
  // A short flash of the press colour after each release.
  static constexpr float restoreDelay = 0.1f;
  // Releases after which the tutorial's speech bubble has been read.
  static constexpr int kReleasesToHideTutorial = 4;

  // Raised on every press with the callback that takes the judge's verdict.
  engine::Event<const std::function<void(bool)>&> OnTapped;

  engine::Ref<ShakuChallenge> shakuChallenge;
  engine::Ref<ShakuCountdown> shakuCountdown;
  engine::Ref<engine::Animator> animator;
  engine::Ref<engine::MusicTimingSource> musicTimingSource;
  engine::Color defaultColor = engine::Color::White();
  engine::Color pressColor = engine::Color::White();
  engine::Ref<engine::Image> image;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::RectTransform> mask;
  float maskMaxSize = 132.0f;
  engine::Ref<FloatData> animatorSpeed;
  engine::Ref<engine::Sprite> iconSprite1;
  engine::Ref<engine::Sprite> iconSprite2;
  engine::Ref<engine::Sprite> iconSprite3;
  int tapCount = 0;

  // Sets the ring to `amount` (0..1) of its full size.
  void Pulse(float amount);
  // Starts the countdown that brings the button back with the next move's icon.
  void UpdateIcon();

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;

  void Awake() override;
  void Start() override;

  static void Describe(engine::TypeBuilder<ShakuControls>& t);

 private:
  void Init();
  void UpdateIcon(int move);
  void OnStateChange();
  void OnCountDownCompleted();
  void OnMusicEvent(const engine::MusicEvent& e);
  void SetFace(const engine::Color& color);
  engine::Routine RoutineRestoreColor();

  engine::RoutineHandle restore_;
};

}  // namespace lumora
