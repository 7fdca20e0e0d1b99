#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

namespace lumora::engine {

// The tracker's expression coefficients, in the order of its weight array: 0 for a neutral
// face, growing with the expression.
enum class FaceActionUnit {
  BrowDownLeft,
  BrowDownRight,
  BrowInnerUp,
  BrowOuterUpLeft,
  BrowOuterUpRight,
  CheekPuff,
  CheekSquintLeft,
  CheekSquintRight,
  JawForward,
  JawLeft,
  JawRight,
  JawOpen,
  MouthClose,
  MouthFunnel,
  MouthPucker,
  MouthLeft,
  MouthRight,
  MouthSmileLeft,
  MouthSmileRight,
  MouthDimpleLeft,
  MouthDimpleRight,
  MouthRollUpper,
  MouthShrugUpper,
  MouthShrugLower,
  MouthRollLower,
  MouthFrownLeft,
  MouthFrownRight,
  MouthUpperUpLeft,
  MouthUpperUpRight,
  MouthLowerDownLeft,
  MouthLowerDownRight,
  NoseSneerLeft,
  NoseSneerRight,
  MouthPressLeft,
  MouthPressRight,
  MouthStretchLeft,
  MouthStretchRight,
  EyeBlinkLeft,
  EyeBlinkRight,
  EyeWideLeft,
  EyeWideRight,
  EyeSquintLeft,
  EyeSquintRight,
  EyeLookDownLeft,
  EyeLookInLeft,
  EyeLookOutLeft,
  EyeLookUpLeft,
  EyeLookDownRight,
  EyeLookInRight,
  EyeLookOutRight,
  EyeLookUpRight,
  Count
};

inline constexpr int kFaceActionUnitCount = static_cast<int>(FaceActionUnit::Count);
inline constexpr int kFaceLandmarkCount = 68;

// "JawOpen", "MouthSmileLeft", ...; the first letter may be lower case ("jawOpen").
std::string_view FaceActionUnitName(FaceActionUnit unit);
std::optional<FaceActionUnit> FaceActionUnitFromName(std::string_view name);

// What the tracker recognises; each must be enabled before a frame answers for it.
enum FaceFeature : unsigned { kFaceActionUnits = 1u << 0, kFaceSmile = 1u << 1 };

// Filled by every tracker call: a call that reports an error gives no usable answer.
struct FaceError {
  std::string message;
  bool failed() const { return !message.empty(); }
  explicit operator bool() const { return failed(); }
};

// Where a face is, in the face camera's space (metres, +z ahead of the camera).
struct FacePose {
  Vector3 position{0, 0, 0.5f};
  Quaternion rotation = Quaternion::Identity();
};

// One face of one camera image.
struct FaceRecord {
  bool present = false;
  // 68 points as x, y pairs in pixels of the camera image (y grows downwards), in the usual
  // 68-point order: jaw 0-16, brows 17-26, nose 27-35, eyes 36-47, outer lips 48-59, inner
  // lips 60-67 (60 and 64 the corners, 61-63 the upper lip, 65-67 the lower lip in the other
  // direction, so 66 is under 62).
  std::array<float, kFaceLandmarkCount * 2> landmarks{};
  std::array<float, kFaceActionUnitCount> actionUnits{};
  FacePose pose;
  FacePose meshPose;  // the face mesh's anchor: the pose, moved back to the head's centre
};

// One camera image's recognition result. Readers ask it through the calls below, which fill
// an error record as the tracker's own calls do (an index past the faces, a feature that was
// not enabled).
class FaceFrame {
 public:
  std::uint64_t id = 0;
  unsigned features = 0;    // the features enabled when the image was analysed
  bool recognised = false;  // face recognition ran and found at least one face
  bool smiling = false;
  std::vector<FaceRecord> faces;

  bool GetSmile(FaceError& error) const;
  bool HasActionUnits(FaceError& error) const;
  bool HasFaceResult(FaceError& error) const;
  // The record of face `index`; an absent record (with an error) past the last face.
  const FaceRecord& GetFace(int index, FaceError& error) const;
  // Face `index`'s weights into `out`; false, with an error, when there are none.
  bool GetActionUnits(int index, std::array<float, kFaceActionUnitCount>& out,
                      FaceError& error) const;
};

// The device's face tracker: the front camera's picture, and per analysed image the faces in
// it. Results arrive on the main thread, in the frame poll, one per camera image.
class FaceTracking {
 public:
  virtual ~FaceTracking() = default;

  virtual void EnableFeatures(unsigned features, FaceError& error) = 0;
  virtual unsigned enabledFeatures() const = 0;
  // The live camera picture (a render texture on the desktop); null before the camera runs.
  virtual Ref<Texture> cameraTexture() = 0;
  // The camera's vertical field of view in degrees, for the face camera that shows it.
  virtual float cameraFieldOfView() const = 0;
  // The last result; null before the first.
  virtual const FaceFrame* lastFrame() const = 0;
  // Runs the extra per-frame analysis the trackers that need it ask for (blinks, smile) on a
  // frame; the result's fields are those of the frame.
  virtual void ProcessFrame(const FaceFrame& frame, FaceError& error) = 0;

  // The multicast result of each analysed camera image.
  Event<const FaceFrame&> OnFrameResult;
  // The first face came into view / left it.
  Event<> OnFaceFound;
  Event<> OnFaceLost;
};

}  // namespace lumora::engine
