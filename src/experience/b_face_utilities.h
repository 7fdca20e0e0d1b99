#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/services/face_tracking.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The index into the expression coefficients; `Count` closes it.
using expressions = engine::FaceActionUnit;

// The face tracker's per-frame result as values the experiences poll: the first face's 51
// expression coefficients and the smile flag.
class BFaceUtilities : public engine::Component {
 public:
  int faceIndex = 0;  // only the first face is read
  std::vector<float> actionunits;
  bool isSmiling = false;

  // 0 for an index outside the coefficients.
  float getExpressionCoefficient(int expression) const;
  float getExpressionCoefficient(expressions expression) const {
    return getExpressionCoefficient(static_cast<int>(expression));
  }
  bool getIsSmiling() const { return isSmiling; }

  void Start() override;
  static void Describe(engine::TypeBuilder<BFaceUtilities>& t);

 private:
  void HandleFrame(const engine::FaceFrame& frame);
};

}  // namespace lumora
