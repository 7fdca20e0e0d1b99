#pragma once

#include <string>

namespace lumora {

// The screens analytics reports against; the experiences' values double as lens names.
enum class AppScreen {
  Landing = 0,
  Onboarding = 1,
  Carousel = 2,
  Gallery = 3,
  Japan = 4,
  Sweden = 5,
  Greece = 6,
  SKorea = 7,
  USA = 8,
  Germany = 9,
  Brazil = 10,
  Nigeria = 11,
};

// "landing", "lens_japan", ...; empty for a value outside the enumeration.
std::string ScreenString(AppScreen screen);
// The enumeration name ("SKorea"); empty for a value outside it.
std::string ScreenName(AppScreen screen);

}  // namespace lumora
