/*
 * Describes the mouth trackers through one shared template, and holds the extra step the
 * expression tracker runs on each frame before the mouth test.
 */
#include "engine/content/type_builder.h"
#include "src/experience/expression_tracking.h"
#include "src/experience/germany_mouth_tracking.h"
#include "src/experience/japan_mouth_tracking.h"

namespace lumora {

namespace {

// A template, because each tracker is a distinct type with its own builder, though the described
// members have the same names.
template <class T>
void DescribeMouthTracking(engine::TypeBuilder<T>& t) {
  t.field("MouthOpenThreshold", &T::MouthOpenThreshold)
      .method("Init", &T::Init)
      .method("Dispose", &T::Dispose);
}

}  // namespace

void germany::MouthTracking::Describe(engine::TypeBuilder<MouthTracking>& t) {
  DescribeMouthTracking(t);
}

void japan::MouthTracking::Describe(engine::TypeBuilder<MouthTracking>& t) {
  DescribeMouthTracking(t);
}

bool ExpressionTracking::BeforeTest(const engine::FaceFrame& frame) {
  engine::FaceError error;
  tracker()->ProcessFrame(frame, error);
  // Returning false ends the frame before the mouth test, so `OnMouthOpen` is not raised for it.
  if (error) return false;
  const bool smiling = frame.GetSmile(error);
  if (error) return false;
  // Written only after both calls succeed, so a failed frame keeps the last good value.
  Smiling = smiling;
  return true;
}

void ExpressionTracking::Describe(engine::TypeBuilder<ExpressionTracking>& t) {
  DescribeMouthTracking(t);
}

}  // namespace lumora
