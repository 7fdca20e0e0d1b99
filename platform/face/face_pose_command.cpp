/*
 * Turns one worded command into calls on the simulated face. PoseFace tries the words in a fixed
 * order: view changes, then the turn, then the shorthands, then single action units. Every check
 * comes before the first setter call, so a refused command changes nothing.
 */
#include "platform/face/face_pose_command.h"

#include <cstdlib>
#include <initializer_list>

#include "platform/face/simulated_face_tracking.h"

namespace lumora::platform {

namespace {

using engine::FaceActionUnit;

struct Shorthand {
  const char* word;
  std::initializer_list<FaceActionUnit> units;
};
// An initializer_list only points at its elements; they live as long as this table because it is
// initialised in place.
const Shorthand kShorthands[] = {
    {"smile", {FaceActionUnit::MouthSmileLeft, FaceActionUnit::MouthSmileRight}},
    {"blink", {FaceActionUnit::EyeBlinkLeft, FaceActionUnit::EyeBlinkRight}},
    {"pucker", {FaceActionUnit::MouthPucker}},
    {"open", {FaceActionUnit::JawOpen}},
};

// When nothing parses, strtof leaves `end` at the start, so the terminator test fails; only empty
// text would pass it, hence the separate check.
bool ParseFaceNumber(const std::string& text, float& out) {
  char* end = nullptr;
  out = std::strtof(text.c_str(), &end);
  return !text.empty() && end && *end == '\0';
}

}  // namespace

bool PoseFace(SimulatedFaceTracking& face, const std::vector<std::string>& words,
              std::string& error) {
  if (words.empty()) return error = "say what the face does", false;
  const std::string& what = words[0];
  if (what == "lost" || what == "found") {
    if (words.size() != 1) return error = "'" + what + "' takes nothing more", false;
    face.SetInView(what == "found");
    return true;
  }
  float value = 0;
  if (words.size() != 2 || !ParseFaceNumber(words[1], value))
    return error = "'" + what + "' needs one number", false;
  // Handled before the weight check, since degrees go beyond 0 to 1.
  if (what == "turn") {
    face.SetYaw(value);
    return true;
  }
  if (value < 0 || value > 1) return error = "a weight is between 0 and 1", false;
  for (const Shorthand& s : kShorthands) {
    if (what != s.word) continue;
    for (FaceActionUnit unit : s.units) face.SetUnit(unit, value);
    return true;
  }
  if (const auto unit = engine::FaceActionUnitFromName(what)) {
    face.SetUnit(*unit, value);
    return true;
  }
  return error = "no expression '" + what +
                 "' (smile, blink, pucker, open, an action unit, turn, "
                 "lost, found)",
         false;
}

}  // namespace lumora::platform
