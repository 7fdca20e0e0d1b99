#pragma once

#include <string>

namespace lumora::engine {
class SceneObject;
}

namespace lumora::desktop {

// Whether a scripted step may take an element for shown, as a person looking at the screen
// would: active, drawn (an enabled graphic on an enabled canvas) and covering some area on
// screen; an element without a graphic of its own is shown through the graphics inside it.
// With `withAlpha` a canvas group on it or above it that fades it out also hides it. A scene
// object that is not a UI element is shown while it is active.
//
// Empty when the element is shown; otherwise why it is not, to follow its name in a message
// ("its on-screen rectangle is empty ...").
std::string WhyNotVisible(const engine::SceneObject& object, bool withAlpha);

}  // namespace lumora::desktop
