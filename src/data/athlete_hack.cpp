/*
 * Counts taps and, on the tenth, unlocks the user's experiences and shows the logo transition,
 * whose callback runs OnUnlock to hide it again.
 */
#include "src/data/athlete_hack.h"

#include "engine/content/type_builder.h"
#include "src/data/data_manager.h"
#include "src/framework/managers.h"
#include "src/framework/view_manager.h"
#include "src/loading/transition_screen.h"

namespace lumora {

namespace {

constexpr int kUnlockTaps = 10;

TransitionScreen* Screen(engine::World& world) {
  auto* views = Managers::View(world);
  return views ? views->transitionScreen.Get() : nullptr;
}

}  // namespace

void AthleteHack::Describe(engine::TypeBuilder<AthleteHack>& t) {
  t.method("IncrementTapCount", &AthleteHack::IncrementTapCount);
}

void AthleteHack::IncrementTapCount() {
  // The test is for equality, so taps 1 to 9 return here, 10 goes on and 11 returns again.
  if (++tapCount != kUnlockTaps) return;
  log().Info("ATHLETE UNLOCK");
  if (auto* data = Managers::Data(world()); data && data->userData) {
    data->userData->UnlockAllExperiences();
  }
  if (TransitionScreen* screen = Screen(world())) {
    // The component may be gone when the transition calls back, so the callback tests its Ref
    // first.
    screen->Show(TransitionType::FadeWithLogo, [self = engine::Ref<AthleteHack>(this)] {
      if (self) self->OnUnlock();
    });
  }
}

void AthleteHack::OnUnlock() {
  if (TransitionScreen* screen = Screen(world())) screen->Hide(TransitionType::FadeWithLogo);
}

}  // namespace lumora
