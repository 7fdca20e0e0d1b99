#pragma once

#include "src/experience/mouth_tracking.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The mouth-open input that also has the tracker analyse each frame and keeps its smile flag.
class ExpressionTracking : public MouthTrackingBase<ExpressionTracking> {
 public:
  bool Smiling = false;

  static void Describe(engine::TypeBuilder<ExpressionTracking>& t);

 protected:
  unsigned featuresNeeded() const override { return engine::kFaceSmile; }
  bool BeforeTest(const engine::FaceFrame& frame) override;
};

}  // namespace lumora
