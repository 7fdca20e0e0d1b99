/*
 * Turns face-tracking frames into plain values that other code can poll. Start sizes the
 * coefficients before it looks for a tracker, so polling gives zeros without one, and HandleFrame
 * then overwrites them in place without resizing.
 */
#include "src/experience/b_face_utilities.h"

#include <algorithm>

#include "engine/content/type_builder.h"
#include "engine/core/services.h"

namespace lumora {

float BFaceUtilities::getExpressionCoefficient(int expression) const {
  // Before Start the vector is empty, so any index gives 0. With 51 coefficients, 50 is the last
  // index read.
  if (expression < 0 || static_cast<std::size_t>(expression) >= actionunits.size()) return 0.0f;
  return actionunits[expression];
}

void BFaceUtilities::Start() {
  actionunits.assign(engine::kFaceActionUnitCount, 0.0f);
  faceIndex = 0;
  auto* tracker = engine::GetService<engine::FaceTracking>(world());
  if (!tracker) {
    log().Error("[Face] no face tracker: the expressions stay neutral");
    return;
  }
  engine::FaceError error;
  tracker->EnableFeatures(engine::kFaceActionUnits | engine::kFaceSmile, error);
  if (error) log().Error("[Face] " + error.message);
  Listen(tracker->OnFrameResult, [this](const engine::FaceFrame& frame) { HandleFrame(frame); });
}

void BFaceUtilities::HandleFrame(const engine::FaceFrame& frame) {
  engine::FaceError error;
  const bool smiling = frame.GetSmile(error);
  // A failed smile query keeps both the flag and the coefficients of the previous frame.
  if (error) return;
  isSmiling = smiling;
  const bool hasUnits = frame.HasActionUnits(error);
  if (error) return;
  // An error here does not return early: it fails the next test, and the coefficients go to
  // neutral.
  const engine::FaceRecord& face = frame.GetFace(faceIndex, error);
  if (hasUnits && faceIndex == 0 && !error && face.present) {
    std::array<float, engine::kFaceActionUnitCount> weights{};
    if (!frame.GetActionUnits(faceIndex, weights, error)) return;
    std::copy(weights.begin(), weights.end(), actionunits.begin());
    return;
  }
  // The face left the view: a neutral face, not the last expression frozen, so nothing keeps
  // reacting to a smile or an open mouth that is no longer there.
  std::fill(actionunits.begin(), actionunits.end(), 0.0f);
}

void BFaceUtilities::Describe(engine::TypeBuilder<BFaceUtilities>& t) {
  t.field("faceIndex", &BFaceUtilities::faceIndex);
}

}  // namespace lumora
