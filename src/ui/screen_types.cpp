/*
 * Gives the type registry the string names of the screens' enums and components. One call to
 * RegisterScreenTypes does it all: it first pairs the enumerators of three enums with their names,
 * then registers the component classes one by one. The component headers are included because the
 * class templates used here need the types themselves, not just their names.
 */
#include "src/ui/screen_types.h"

#include "engine/content/type_builder.h"
#include "src/data/data_manager.h"  // completes the AppData the countdown refers to
#include "src/ui/countdown.h"
#include "src/ui/countdown_section.h"
#include "src/ui/onboarding.h"
#include "src/ui/onboarding_page_display.h"
#include "src/ui/permission_plugins.h"
#include "src/ui/permissions.h"
#include "src/ui/permissions_panel.h"
#include "src/ui/toast.h"
#include "src/ui/top_navigation.h"
#include "src/ui/top_navigation_button.h"

namespace lumora {

// The strings are written by hand beside the C++ identifiers, so renaming an enumerator or a class
// leaves its registered name as it was. A new enumerator is unknown to the registry by name until
// a pair for it is added here.
void RegisterScreenTypes(engine::TypeRegistry& registry) {
  registry.Enum<ToastPosition>("ToastPosition", {{"Bottom", ToastPosition::Bottom},
                                                 {"Top", ToastPosition::Top},
                                                 {"Middle", ToastPosition::Middle},
                                                 {"Speech", ToastPosition::Speech},
                                                 {"Audio", ToastPosition::Audio}});
  registry.Enum<TopNavigationStates>("TopNavigationStates",
                                     {{"Home", TopNavigationStates::Home},
                                      {"Carousel", TopNavigationStates::Carousel},
                                      {"Onboarding", TopNavigationStates::Onboarding},
                                      {"ExperienceIntro", TopNavigationStates::ExperienceIntro},
                                      {"ExperienceMain", TopNavigationStates::ExperienceMain},
                                      {"ExperienceShare", TopNavigationStates::ExperienceShare},
                                      {"Gallery", TopNavigationStates::Gallery}});
  // These name the icon on a button, while TopNavigationStates names the screen the bar is on.
  // Their strings begin in lower case, as the enumerators do, so "gallery" here and "Gallery"
  // above are different names in different enums.
  registry.Enum<TopNavigationButtonStates>("TopNavigationButtonStates",
                                           {{"back", TopNavigationButtonStates::back},
                                            {"backBlue", TopNavigationButtonStates::backBlue},
                                            {"close", TopNavigationButtonStates::close},
                                            {"download", TopNavigationButtonStates::download},
                                            {"flip", TopNavigationButtonStates::flip},
                                            {"gallery", TopNavigationButtonStates::gallery}});
  registry.Register<Toast>("Toast");
  registry.Register<TopNavigationButton>("TopNavigationButton");
  registry.Register<TopNavigation>("TopNavigation");
  registry.Register<OnboardingCounter>("OnboardingCounter");
  registry.Register<OnboardingPageDisplay>("OnboardingPageDisplay");
  registry.Register<Onboarding>("Onboarding");
  registry.Register<CountdownSection>("CountdownSection");
  registry.Register<Countdown>("Countdown");
  registry.Register<AllowCameraPlugin>("AllowCameraPlugin");
  registry.Register<AllowMicrophonePlugin>("AllowMicrophonePlugin");
  registry.Register<AllowStoragePlugin>("AllowStoragePlugin");
  registry.Register<Permissions>("Permissions");
  registry.Register<PermissionsPanel>("PermissionsPanel");
}

}  // namespace lumora
