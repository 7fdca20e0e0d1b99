/*
 * Turns pointer events into scroll steps that go out as events instead of being applied here. A
 * drag sends its own movement and stores a speed and direction; after the release Update spends
 * that speed frame by frame, and SnapToNearestItem sends the last step. isDragging stays true
 * through this coasting phase, and shouldSnap tells it from a live drag. A press without a drag
 * sends the offset of the card that was hit.
 */
#include "src/carousel/carousel_input.h"

#include <algorithm>
#include <cmath>

#include "engine/content/type_builder.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "src/carousel/carousel.h"

namespace lumora {

namespace {

// The sign with zero counted as positive, as the snap direction needs.
float SignOf(float v) { return v < 0.0f ? -1.0f : 1.0f; }

}  // namespace

bool CarouselInput::IsLocked() const {
  return !carousel || !carousel->HasInit() || carousel->IsAnimating();
}

void CarouselInput::OnPointerDown(engine::PointerEventData&) {
  if (IsLocked()) return;
  // Clearing this also stops a coasting carousel, as Update needs both flags.
  isDragging = false;
  OnCarouselPointerDown.Raise();
}

void CarouselInput::OnBeginDrag(engine::PointerEventData&) {
  if (IsLocked()) return;
  isDragging = true;
  shouldSnap = false;
  acceleration = 0.0f;
  OnCarouselMoveBegan.Raise();
}

void CarouselInput::OnDrag(engine::PointerEventData& e) {
  if (IsLocked() || !isDragging || shouldSnap) return;
  const float limit = accelerationLimit ? accelerationLimit->Value : 0.0f;
  // The limit must not be negative, as std::clamp needs ordered bounds. It caps only the stored
  // speed; the event below carries the full drag distance.
  acceleration = std::clamp(Sensitivity() * e.delta.x, -limit, limit);
  direction = SignOf(acceleration);
  OnCarouselDragged.Raise(engine::Vector2{e.delta.x, 0} * Sensitivity());
}

void CarouselInput::OnPointerUp(engine::PointerEventData& e) {
  if (IsLocked()) return;
  if (isDragging) {
    // The pointer-up event of a drag is raised later, by SnapToNearestItem.
    shouldSnap = true;
    return;
  }
  if (CarouselItem* item = ItemUnder(e.position)) {
    GoToItem(*item);
    OnCarouselMoveBegan.Raise();
  }
  isDragging = false;
  OnCarouselPointerUp.Raise();
}

CarouselItem* CarouselInput::ItemUnder(engine::Vector2 screenPosition) {
  raycasts = world().Global<engine::EventSystem>().RaycastAll(screenPosition);
  for (const engine::RaycastResult& hit : raycasts) {
    // The object hit may be a child of the card, so its ancestors are searched too.
    for (engine::SceneObject* o = hit.object; o; o = o->parent()) {
      if (auto* item = o->GetComponent<CarouselItem>()) return item;
    }
  }
  return nullptr;
}

void CarouselInput::GoToItem(CarouselItem& item) {
  // The item's offset from the centre of the area, in the carousel's own units.
  const float x = item.transform().localPosition().x;
  OnCarouselPressed.Raise(engine::Vector2{-x, 0});
  item.OnItemPressed();
}

void CarouselInput::OnItemPressed(CarouselItem& item) { item.OnItemPressed(); }

void CarouselInput::Update() {
  if (!isDragging || !shouldSnap || IsLocked()) return;
  const float f = friction ? friction->Value : 0.0f;
  // Friction is taken off per frame, and a rest no larger than it becomes zero: with friction 2, a
  // speed of 10 runs 8, 6, 4, 0.
  const float a = std::abs(acceleration) - f;
  acceleration = a > f ? a * SignOf(acceleration) : 0.0f;
  OnCarouselDragged.Raise(engine::Vector2{acceleration, 0} * Sensitivity());
  if (std::abs(acceleration) < (snapThreshold ? snapThreshold->Value : 0.0f)) SnapToNearestItem();
}

void CarouselInput::SnapToNearestItem() {
  if (!carousel) return;
  const float g = carousel->ItemGapData();
  const float scroll = carousel->scrollPositon.x;
  float increment = 0.0f;
  if (g > 0.0f) {
    const float k = static_cast<float>(engine::RoundToInt(scroll / g));
    increment = g * k - scroll;
    // With gap 100, scroll -130 and direction -1, the nearest stop -100 lies backwards, so the
    // step becomes -70 and ends at -200.
    if (SignOf(direction) != SignOf(increment)) increment = g * (k + SignOf(direction)) - scroll;
    if (!carousel->ItemsLargerScreenWidth()) {
      const float count = static_cast<float>(carousel->items.size());
      // Five cards with gap 100 stop between -400 and 0; the inner min keeps the bounds ordered
      // when there are no cards.
      const float target = std::clamp(scroll + increment, std::min(g * (1.0f - count), 0.0f), 0.0f);
      increment = target - scroll;
    }
  }
  // The item at the centre before the move runs is the one reported as pressed.
  CarouselItem* centre = carousel->GetSelectedItem();
  OnCarouselPressed.Raise(engine::Vector2{increment, 0});
  OnCarouselPointerUp.Raise();
  if (centre) centre->OnItemPressed();
  isDragging = false;
  shouldSnap = false;
}

void CarouselInput::Describe(engine::TypeBuilder<CarouselInput>& t) {
  t.field("carousel", &CarouselInput::carousel)
      .field("sensitivity", &CarouselInput::sensitivity)
      .field("friction", &CarouselInput::friction)
      .field("snapThreshold", &CarouselInput::snapThreshold)
      .field("accelerationLimit", &CarouselInput::accelerationLimit)
      .method("SnapToNearestItem", &CarouselInput::SnapToNearestItem);
}

}  // namespace lumora
