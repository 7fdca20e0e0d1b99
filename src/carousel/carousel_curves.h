#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/animation_curve.h"
#include "engine/math/vector.h"
#include "engine/tween/ease.h"
#include "engine/ui/canvas_group.h"
#include "src/framework/data_assets.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

class Carousel;

enum class PreviewShape { Square = 0, Circle = 1 };

struct PathPreviewPointItem {
  float x = 0.0f;
  float xNormalized = 0.0f;
};

// The curve that lifts items by their normalised horizontal position (0 left edge, 1 right),
// in carousel heights, and the drawn line that shows it.
class CarouselPath : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<CarouselPath>& t);

  engine::AnimationCurve curve;
  engine::Ref<Carousel> carousel;
  engine::Ref<engine::CanvasGroup> lineRendererCG;
  int iterations = 50;
  bool previewPath = true;
  bool previewItems = true;
  PreviewShape previewItemShape = PreviewShape::Square;
  engine::Ref<FloatData> tweenTime;
  engine::Ref<FloatData> tweenDelay;
  engine::Ref<EaseData> tweenEase;
  std::vector<PathPreviewPointItem> previewPoints;
  std::vector<PathPreviewPointItem> previewItemPoints;

  void Awake() override { HidePath(); }
  engine::Vector2 GetPathPositionAt(float nx) const { return {nx, curve.Evaluate(nx)}; }
  void ShowPath();
  void HidePath();
};

// The curve that scales items by their normalised horizontal position.
class CarouselScale : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<CarouselScale>& t);

  engine::AnimationCurve curve;

  engine::Vector2 GetScalePositionAt(float nx) const { return {nx, curve.Evaluate(nx)}; }
};

}  // namespace lumora
