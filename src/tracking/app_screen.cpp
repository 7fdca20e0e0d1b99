/*
 * Maps a screen value to its enumeration name or its analytics id through one table and a shared
 * bounds check.
 */
#include "src/tracking/app_screen.h"

#include <array>

namespace lumora {

namespace {

struct ScreenNames {
  const char* name;
  const char* screen;
};

// The position in the table is the enum value, so both must keep the same order: SKorea is 7, and
// entry 7 gives "lens_southkorea".
constexpr std::array<ScreenNames, 12> kScreens{{
    {"Landing", "landing"},
    {"Onboarding", "onboarding"},
    {"Carousel", "carousel"},
    {"Gallery", "gallery"},
    {"Japan", "lens_japan"},
    {"Sweden", "lens_sweden"},
    {"Greece", "lens_greece"},
    {"SKorea", "lens_southkorea"},
    {"USA", "lens_usa"},
    {"Germany", "lens_germany"},
    {"Brazil", "lens_brazil"},
    {"Nigeria", "lens_nigeria"},
}};

const ScreenNames* Lookup(AppScreen screen) {
  const auto index = static_cast<int>(screen);
  // Values cast from an int can lie outside the table: -1 and 12 give null, which both callers
  // turn into an empty string.
  if (index < 0 || index >= static_cast<int>(kScreens.size())) return nullptr;
  return &kScreens[static_cast<std::size_t>(index)];
}

}  // namespace

std::string ScreenString(AppScreen screen) {
  const ScreenNames* names = Lookup(screen);
  return names ? names->screen : "";
}

std::string ScreenName(AppScreen screen) {
  const ScreenNames* names = Lookup(screen);
  return names ? names->name : "";
}

}  // namespace lumora
