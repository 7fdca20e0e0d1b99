#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/ui/event_system.h"
#include "engine/ui/pointer_events.h"
#include "src/framework/data_assets.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

class Carousel;
class CarouselItem;

// Pointer input of a carousel: drags move it, a release carries it on with decaying speed
// until it is slow enough to snap to an item, a tap brings the tapped item to the centre.
class CarouselInput : public engine::Component,
                      public engine::IPointerDownHandler,
                      public engine::IPointerUpHandler,
                      public engine::IBeginDragHandler,
                      public engine::IDragHandler {
 public:
  static void Describe(engine::TypeBuilder<CarouselInput>& t);

  engine::Event<engine::Vector2> OnCarouselDragged;
  engine::Event<engine::Vector2> OnCarouselPressed;
  engine::Event<> OnCarouselPointerUp;
  engine::Event<> OnCarouselPointerDown;
  engine::Event<> OnCarouselMoveBegan;
  engine::Event<> OnDown;

  engine::Ref<Carousel> carousel;
  engine::Ref<FloatData> sensitivity;
  engine::Ref<FloatData> friction;
  engine::Ref<FloatData> snapThreshold;
  engine::Ref<FloatData> accelerationLimit;
  std::vector<engine::RaycastResult> raycasts;

  bool isDragging = false;
  bool shouldSnap = false;
  float acceleration = 0.0f;
  float direction = 1.0f;

  bool IsLocked() const;
  void GoToItem(CarouselItem& item);
  void OnItemPressed(CarouselItem& item);
  void SnapToNearestItem();

  void OnPointerDown(engine::PointerEventData& e) override;
  void OnPointerUp(engine::PointerEventData& e) override;
  void OnBeginDrag(engine::PointerEventData& e) override;
  void OnDrag(engine::PointerEventData& e) override;
  void Update() override;

 private:
  float Sensitivity() const { return sensitivity ? sensitivity->Value : 1.0f; }
  CarouselItem* ItemUnder(engine::Vector2 screenPosition);
};

}  // namespace lumora
