#include "src/experience/mouth_tracking.h"

#include <cmath>

namespace lumora {

bool MouthOpenTest::Read(const engine::FaceFrame& frame, engine::FaceError& error) {
  const bool recognised = frame.HasFaceResult(error);
  if (error) return false;
  if (!recognised) {
    frame_.reset();
    return false;
  }
  frame_ = frame;
  const engine::FaceRecord& face = frame.GetFace(0, error);
  if (error || !face.present) return false;
  landmarks_ = face.landmarks;
  // The y values of the inner lips' three upper points (61, 62, 63) and of the three lower
  // points under them (67, 66, 65): the offsets are where points 61 and 65 begin, so a y is at
  // offset + 1 + 2 k. Pair 1 is the middle of the mouth.
  for (int i = 0; i < 3; ++i) {
    _topLipYPoints[i] = landmarks_[MiddleTopLipOffset + 1 + 2 * i];
    _btmLipYPoints[i] = landmarks_[MiddleBottomLipOffset + 1 + 2 * (2 - i)];
    YPointDistances[i] = _topLipYPoints[i] - _btmLipYPoints[i];
  }
  return std::abs(YPointDistances[1]) > MouthOpenThreshold;
}

}  // namespace lumora
