#pragma once

#include <vector>

#include "engine/content/scene_template.h"
#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "src/carousel/carousel_curves.h"
#include "src/carousel/carousel_input.h"
#include "src/carousel/carousel_item.h"
#include "src/data/app_data.h"
#include "src/framework/data_assets.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// A horizontal row of items at a fixed gap, lifted and scaled by two curves according to
// their position, moved by its input and by animated moves that end with one item at the
// centre. Marked infinite and wider than the screen, items wrap from one end to the other.
class Carousel : public engine::Component {
 public:
  static void Describe(engine::TypeBuilder<Carousel>& t);

  engine::Event<> OnCarouselAnimationCompleted;
  engine::Event<> OnCarouselAnimationStart;

  engine::Ref<AppData> appData;
  engine::Ref<engine::Canvas> canvas;
  engine::Ref<engine::SceneTemplate> itemTemplate;
  engine::Ref<CarouselPath> carouselPath;
  engine::Ref<CarouselScale> carouselScale;
  engine::Ref<CarouselInput> carouselInput;
  engine::Ref<FloatData> itemGap;
  engine::Ref<FloatData> itemMargin;
  engine::Ref<BoolData> isInfinite;
  engine::Ref<FloatData> focusSpeed;
  engine::Ref<EaseData> focusEase;
  std::vector<engine::Ref<CarouselItem>> items;
  engine::Vector2 scrollPositon;
  engine::Vector2 tweenProgress;
  engine::Vector2 tweenMoved;
  bool hasInit = false;
  bool isAnimating = false;

  void Awake() override;
  void OnDestroy() override;
  virtual void InitCarousel();
  void CreateCarouselItems();
  virtual void HandleCarouselItemSelected(engine::Ref<ExperienceItemData> data);
  void UpdateCarousel();
  void ForceSelected(CarouselItem& item, bool animated);
  void MoveItems(engine::Vector2 delta);
  void MoveItemsAnimated(engine::Vector2 delta) { MoveItemsAnimated(delta, false); }
  void MoveItemsAnimated(engine::Vector2 delta, bool force);
  virtual void OnCarouselMoveBegan() {}
  void OnTweenStart();
  void OnTweenComplete(bool force);
  void OnTweenUpdate();
  void OnTweenKill();
  void ScaleAndShiftItemTo(CarouselItem& item, float scale, float direction);

  float ItemGapData() const { return itemGap ? itemGap->Value : 0.0f; }
  float ItemMargin() const { return itemMargin ? itemMargin->Value : 0.0f; }
  engine::Ref<engine::RectTransform> RectTransform() const { return rect_; }
  bool HasInit() const { return hasInit; }
  bool IsAnimating() const { return isAnimating; }

  float ScaleFactor() const;
  float GetWidth(bool scaled) const;
  float GetHeight(bool scaled) const;
  float GetHalfWidth(bool scaled) const { return GetWidth(scaled) / 2.0f; }
  float GetPaddingLeft(bool scaled) const;
  float GetAreaCenterX() const;
  float GetNormalizedPositionX(float x) const;
  bool ItemsLargerScreenWidth() const;
  bool IsItemInsideAreaLeftEdge(const CarouselItem& item) const;
  CarouselItem* GetSelectedItem() const;
  CarouselItem* GetItemForData(const engine::Ref<ExperienceItemData>& data) const;

 protected:
  // Creates one item under `parent`; the authored template unless a carousel builds its own.
  virtual CarouselItem* NewItem(engine::SceneObject& parent);

 private:
  void PlaceItem(CarouselItem& item);
  void MoveInfineItems();
  bool WrapPass();

  engine::Ref<engine::RectTransform> rect_;
  engine::TweenHandle moveTween_;
};

}  // namespace lumora
