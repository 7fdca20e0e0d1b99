/*
 * Answers queries about one analysed camera image and converts action units to names and back.
 * Each query clears the caller's error first, so what it holds afterwards belongs to that call
 * alone. Queries that depend on a feature go through Needs, which fails when the feature was off
 * for that image. From those, false without an error is a real no, such as a face that is not
 * smiling.
 */
#include "engine/services/face_tracking.h"

#include <cctype>

namespace lumora::engine {

namespace {

// Indexed by the enum's value, so the order must match FaceActionUnit; a new unit needs its name
// at the same position.
constexpr std::string_view kNames[kFaceActionUnitCount] = {
    "BrowDownLeft",
    "BrowDownRight",
    "BrowInnerUp",
    "BrowOuterUpLeft",
    "BrowOuterUpRight",
    "CheekPuff",
    "CheekSquintLeft",
    "CheekSquintRight",
    "JawForward",
    "JawLeft",
    "JawRight",
    "JawOpen",
    "MouthClose",
    "MouthFunnel",
    "MouthPucker",
    "MouthLeft",
    "MouthRight",
    "MouthSmileLeft",
    "MouthSmileRight",
    "MouthDimpleLeft",
    "MouthDimpleRight",
    "MouthRollUpper",
    "MouthShrugUpper",
    "MouthShrugLower",
    "MouthRollLower",
    "MouthFrownLeft",
    "MouthFrownRight",
    "MouthUpperUpLeft",
    "MouthUpperUpRight",
    "MouthLowerDownLeft",
    "MouthLowerDownRight",
    "NoseSneerLeft",
    "NoseSneerRight",
    "MouthPressLeft",
    "MouthPressRight",
    "MouthStretchLeft",
    "MouthStretchRight",
    "EyeBlinkLeft",
    "EyeBlinkRight",
    "EyeWideLeft",
    "EyeWideRight",
    "EyeSquintLeft",
    "EyeSquintRight",
    "EyeLookDownLeft",
    "EyeLookInLeft",
    "EyeLookOutLeft",
    "EyeLookUpLeft",
    "EyeLookDownRight",
    "EyeLookInRight",
    "EyeLookOutRight",
    "EyeLookUpRight",
};

// GetFace returns a reference, so its failure result needs an object that outlives the call.
const FaceRecord kNoFace{};

bool Needs(const FaceFrame& frame, unsigned feature, const char* what, FaceError& error) {
  error.message.clear();
  if (frame.features & feature) return true;
  error.message = std::string(what) + " recognition is not enabled";
  return false;
}

}  // namespace

std::string_view FaceActionUnitName(FaceActionUnit unit) {
  const int i = static_cast<int>(unit);
  return i >= 0 && i < kFaceActionUnitCount ? kNames[i] : std::string_view();
}

std::optional<FaceActionUnit> FaceActionUnitFromName(std::string_view name) {
  // The comparison below reads name[0], which needs at least one character.
  if (name.empty()) return std::nullopt;
  for (int i = 0; i < kFaceActionUnitCount; ++i) {
    const std::string_view n = kNames[i];
    // Only the first letter ignores case: "jawOpen" finds JawOpen, "jawopen" does not.
    if (n.size() == name.size() && std::toupper(static_cast<unsigned char>(name[0])) == n[0] &&
        name.substr(1) == n.substr(1))
      return static_cast<FaceActionUnit>(i);
  }
  return std::nullopt;
}

bool FaceFrame::GetSmile(FaceError& error) const {
  return Needs(*this, kFaceSmile, "smile", error) && smiling;
}

bool FaceFrame::HasActionUnits(FaceError& error) const {
  return Needs(*this, kFaceActionUnits, "action unit", error) && recognised;
}

bool FaceFrame::HasFaceResult(FaceError& error) const {
  error.message.clear();
  return recognised;
}

const FaceRecord& FaceFrame::GetFace(int index, FaceError& error) const {
  error.message.clear();
  if (index >= 0 && static_cast<std::size_t>(index) < faces.size()) return faces[index];
  error.message = "no face " + std::to_string(index) + " in this frame";
  return kNoFace;
}

bool FaceFrame::GetActionUnits(int index, std::array<float, kFaceActionUnitCount>& out,
                               FaceError& error) const {
  if (!Needs(*this, kFaceActionUnits, "action unit", error)) return false;
  const FaceRecord& face = GetFace(index, error);
  // An index past the faces already carries GetFace's message; a record that is there but not
  // present gets its own. `out` stays untouched either way.
  if (error || !face.present) {
    if (!error) error.message = "face " + std::to_string(index) + " is not present";
    return false;
  }
  out = face.actionUnits;
  return true;
}

}  // namespace lumora::engine
