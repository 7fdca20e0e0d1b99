#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/graphic.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// One page dot: an empty ring always shown and a full dot cross-faded over it.
class OnboardingCounter : public engine::Component {
 public:
  engine::Ref<engine::Image> empty;
  engine::Ref<engine::Image> full;

  // At once.
  void SetActive(bool active) { FadeTo(active, 0.0f); }
  // Over 0.3 seconds of real time.
  void FadeActive(bool active) { FadeTo(active, 0.3f); }

  static void Describe(engine::TypeBuilder<OnboardingCounter>& t);

 private:
  void FadeTo(bool active, float duration);
};

// The page indicator: one dot per page.
class OnboardingPageDisplay : public engine::Component {
 public:
  std::vector<engine::Ref<OnboardingCounter>> counters;

  void SetPage(int id);
  void FadePage(int id);

  static void Describe(engine::TypeBuilder<OnboardingPageDisplay>& t);
};

}  // namespace lumora
