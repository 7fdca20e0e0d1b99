#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumora::platform {
class SimulatedAR;
}

namespace lumora::desktop {

// The script steps that move the simulated AR camera and add planes:
//   camera-pose X Y Z YAW PITCH   look-at X Y Z   add-plane X Y Z W D [horizontal|vertical|down]
bool IsARStep(std::string_view command);
// Runs one; false with the reason on a bad argument.
bool RunARStep(std::string_view command, const std::vector<std::string>& args,
               platform::SimulatedAR& ar, std::string& why);

}  // namespace lumora::desktop
