#pragma once

namespace lumora {

// What the top navigation bar shows; its contextual button's meaning depends on it.
enum class TopNavigationStates {
  Home = 0,
  Carousel = 1,
  Onboarding = 2,
  ExperienceIntro = 3,
  ExperienceMain = 4,
  ExperienceShare = 5,
  Gallery = 6
};

}  // namespace lumora
