#pragma once

#include <string>
#include <vector>

namespace lumora::platform {

class SimulatedFaceTracking;

// Poses the simulated face from a command's words, as a script's `face` step writes them:
//   smile W | blink W | pucker W | open W   both sides of a pair, or the unit the word names
//   <unit> W                                any action unit by name ("jawOpen", "EyeWideLeft")
//   turn DEGREES                            the head about the vertical
//   lost | found                            the face leaves the view / comes back
// Weights are 0..1. False, with the reason, for anything else; the face is then unchanged.
bool PoseFace(SimulatedFaceTracking& face, const std::vector<std::string>& words,
              std::string& error);

}  // namespace lumora::platform
