#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/rect_transform.h"
#include "src/framework/data_assets.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

class Carousel;

// The frame that pops up at the centre of the carousel, at the height of its path there.
class CarouselHighlight : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<CarouselHighlight>& t);

  engine::Ref<Carousel> carousel;
  bool autoHide = true;
  engine::Ref<FloatData> tweenTime;
  engine::Ref<FloatData> tweenDelay;
  engine::Ref<EaseData> tweenEase;
  engine::Ref<engine::RectTransform> content;

  void Awake() override;
  void Show();
  void Hide();
  void UpdatePosition();
};

// Follows the card at the centre: its scale copies the card content's, its position the card's.
class CarouselHighlightMask : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<CarouselHighlightMask>& t);

  engine::Ref<engine::RectTransform> targetTransform;
  engine::Ref<engine::RectTransform> targetContent;
  engine::Ref<engine::RectTransform> content;

  void Awake() override;
  void Update() override;
};

}  // namespace lumora
