/*
 * Shows the current page as a row of dots, filling the one whose index equals the page id and
 * emptying the rest. Both page methods end in OnboardingCounter::FadeTo, which sets the full
 * image's alpha at once or tweens it.
 */
#include "src/ui/onboarding_page_display.h"

#include "engine/content/type_builder.h"
#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"

namespace lumora {

void OnboardingCounter::FadeTo(bool active, float duration) {
  if (!full) return;
  // Killed before either path: an older fade still running would overwrite an alpha set at once.
  world().Global<engine::TweenEngine>().Kill(full.Get());
  const float alpha = active ? 1.0f : 0.0f;
  if (duration <= 0.0f) {
    full->SetAlpha(alpha);
    return;
  }
  engine::DoFade(*full, alpha, duration).SetUpdate(true);
}

void OnboardingPageDisplay::SetPage(int id) {
  for (std::size_t i = 0; i < counters.size(); ++i) {
    // Ids count from 0, so id 1 fills the second dot; an id outside the list leaves them all
    // empty.
    if (counters[i]) counters[i]->SetActive(static_cast<int>(i) == id);
  }
}

void OnboardingPageDisplay::FadePage(int id) {
  for (std::size_t i = 0; i < counters.size(); ++i) {
    if (counters[i]) counters[i]->FadeActive(static_cast<int>(i) == id);
  }
}

void OnboardingCounter::Describe(engine::TypeBuilder<OnboardingCounter>& t) {
  t.field("empty", &OnboardingCounter::empty).field("full", &OnboardingCounter::full);
}

void OnboardingPageDisplay::Describe(engine::TypeBuilder<OnboardingPageDisplay>& t) {
  t.field("counters", &OnboardingPageDisplay::counters)
      .method("SetPage", &OnboardingPageDisplay::SetPage)
      .method("FadePage", &OnboardingPageDisplay::FadePage);
}

}  // namespace lumora
