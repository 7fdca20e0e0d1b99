/*
 * Keeps a row of items whose local x is measured from the centre of the area, and derives each
 * item's height, scale and content shift from that x. Drags, animated moves and jumps all go
 * through MoveItems, which shifts the items, places them on the curves and then wraps them if the
 * row is endless. An animated move tweens a counter and feeds its increments to MoveItems. When it
 * ends, listeners are told first and then the item resting at the centre is handled as selected.
 */
#include "src/carousel/carousel.h"

#include <algorithm>
#include <cmath>

#include "engine/content/type_builder.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"

namespace lumora {

void Carousel::Awake() {
  // The width and height helpers read this rect and return 0 until it is set.
  rect_ = GetComponent<engine::RectTransform>();
  scrollPositon = {0, 0};
  if (!carouselInput) return;
  Listen(carouselInput->OnCarouselDragged, [this](engine::Vector2 d) { MoveItems(d); });
  Listen(carouselInput->OnCarouselPressed, [this](engine::Vector2 d) { MoveItemsAnimated(d); });
  Listen(carouselInput->OnCarouselMoveBegan, [this] { OnCarouselMoveBegan(); });
}

// Stops the running move; its callbacks also test their reference to the carousel before they
// touch it.
void Carousel::OnDestroy() { moveTween_.Kill(); }

void Carousel::InitCarousel() { CreateCarouselItems(); }

CarouselItem* Carousel::NewItem(engine::SceneObject& parent) {
  if (!itemTemplate) return nullptr;
  engine::SceneObject& object = engine::Instantiate(*itemTemplate, &parent);
  return object.GetComponent<CarouselItem>();
}

// Appends to items without clearing it, so the list should be empty beforehand.
void Carousel::CreateCarouselItems() {
  if (!carouselInput || !appData || !appData->experienceDataList) return;
  const float gap = ItemGapData();
  const auto& experiences = appData->experienceDataList->experiences;
  // Stops at the first hidden experience instead of skipping it, so visible ones after it get no
  // item. This keeps items[i] matched to experiences[i], which UpdateCarousel relies on.
  for (std::size_t j = 0; j < experiences.size() && !experiences[j].hidden; ++j) {
    CarouselItem* item = NewItem(carouselInput->sceneObject());
    if (!item) {
      log().Error("Carousel item template has no CarouselItem");
      break;
    }
    items.emplace_back(item);
    item->SetItemData(experiences[j]);
    // With a gap of 300 the items start at 0, 300, 600 and so on, the first one at the centre.
    const engine::Vector3 at{gap * static_cast<float>(j), 0, 0};
    if (auto rect = item->rectTransform())
      rect->SetAnchoredPosition({at.x, at.y});
    else
      item->transform().SetLocalPosition(at);
  }
  // A zero move shifts nothing but applies the curves and wraps the row, so the items look right
  // before the first drag.
  MoveItems({0, 0});
  hasInit = true;
}

// Does nothing here; a derived carousel can override it to act on the item that came to rest at
// the centre.
void Carousel::HandleCarouselItemSelected(engine::Ref<ExperienceItemData>) {}

// Refreshes data in place by index. It neither creates nor removes items, so experiences beyond
// the existing items are ignored.
void Carousel::UpdateCarousel() {
  if (!appData || !appData->experienceDataList) return;
  const auto& experiences = appData->experienceDataList->experiences;
  for (std::size_t i = 0; i < experiences.size() && i < items.size(); ++i) {
    if (items[i]) items[i]->SetItemData(experiences[i]);
  }
}

// Moves the whole row by the item's negated position: an item at x 600 gives a delta of -600 and
// ends at 0.
void Carousel::ForceSelected(CarouselItem& item, bool animated) {
  const engine::Vector3 p = item.transform().localPosition();
  MoveItemsAnimated({-p.x, -p.y}, !animated);
}

void Carousel::MoveItems(engine::Vector2 delta) {
  // Adds up the total travel and is not adjusted when items wrap.
  scrollPositon = scrollPositon + delta;
  for (const auto& item : items) {
    if (!item) continue;
    item->MoveBy({delta.x, delta.y, 0});
    PlaceItem(*item);
  }
  MoveInfineItems();
}

void Carousel::PlaceItem(CarouselItem& item) {
  // With a width of 1000, x -250 gives 0.25, so the content shifts left; x 0 gives 0.5 and counts
  // as the right half.
  const float nx = GetNormalizedPositionX(item.transform().localPosition().x);
  if (carouselPath) item.MoveY(carouselPath->GetPathPositionAt(nx).y * GetHeight(false));
  const float s = carouselScale ? engine::Clamp01(carouselScale->GetScalePositionAt(nx).y) : 1.0f;
  ScaleAndShiftItemTo(item, s, nx < 0.5f ? -1.0f : 1.0f);
}

void Carousel::ScaleAndShiftItemTo(CarouselItem& item, float scale, float direction) {
  item.transform().SetLocalScale({scale, scale, scale});
  if (!item.content) return;
  const float w = item.content->rect().width;
  // A smaller item pushes its content outwards, away from the centre. Scale 0.8, content width
  // 200, margin 50 and scale factor 2 give 0.2 * (200 + 25) = 45, negative on the left half. At
  // full scale the shift is 0.
  const float shift = (1.0f - scale) * (w + ItemMargin() / ScaleFactor()) * direction;
  const float x = item.transform().localPosition().x;
  float lift = 0.0f;
  if (carouselPath) {
    const float a = carouselPath->GetPathPositionAt(GetNormalizedPositionX(x)).y;
    const float b = carouselPath->GetPathPositionAt(GetNormalizedPositionX(x + shift)).y;
    // The shifted content lies at another point of the path, so it is raised or lowered by the
    // height difference between the two points to stay on the curve.
    lift = GetHeight(false) * (b - a);
  }
  engine::Transform& content = item.content->transform();
  content.SetLocalPosition({shift, lift, content.localPosition().z});
}

void Carousel::MoveInfineItems() {
  if (!isInfinite || !isInfinite->Value || !ItemsLargerScreenWidth()) return;
  // One pass wraps items that went up to a gap past an end; a longer move in one step
  // needs more, and after as many passes as items every item has found its place.
  for (std::size_t pass = 0; pass < items.size() && WrapPass(); ++pass) {
  }
}

// Checks each item against its predecessor in a ring, where the first item follows the last, and
// reports whether anything moved. Items moved early in a pass are seen at their new places by
// later checks.
bool Carousel::WrapPass() {
  const float gap = ItemGapData();
  const std::size_t n = items.size();
  bool moved = false;
  for (std::size_t i = 0; i < n; ++i) {
    CarouselItem* item = items[i].Get();
    CarouselItem* before = items[i == 0 ? n - 1 : i - 1].Get();
    // A single item is its own predecessor and has nothing to be placed beside.
    if (!item || !before || item == before) continue;
    const engine::Vector3 at = item->transform().localPosition();
    if (IsItemInsideAreaLeftEdge(*item)) {
      // The predecessor belongs on the left. With a gap of 300, an item at 0 whose predecessor
      // sits at 1200 pulls it over to -300.
      if (before->transform().localPosition().x > at.x) {
        before->transform().SetLocalPosition(at - engine::Vector3{gap, 0, 0});
        PlaceItem(*before);
        moved = true;
      }
    } else {
      // The item has passed the left edge, so it goes one gap to the right of its predecessor. The
      // last item in the list is used instead for the first item, or when the predecessor lies
      // even further left.
      CarouselItem* p = before;
      if (i == 0 || p->transform().localPosition().x < at.x) p = items[n - 1].Get();
      if (!p || p == item) continue;
      item->transform().SetLocalPosition(p->transform().localPosition() +
                                         engine::Vector3{gap, 0, 0});
      PlaceItem(*item);
      moved = true;
    }
  }
  return moved;
}

void Carousel::MoveItemsAnimated(engine::Vector2 delta, bool force) {
  // focusSpeed acts as seconds per unit of horizontal travel: 600 units at 0.001 take 0.6 seconds.
  // Without it the duration is 0.
  float duration = std::abs(delta.x * (focusSpeed ? focusSpeed->Value : 0.0f));
  if (!ItemsLargerScreenWidth()) duration = std::clamp(duration, 0.0f, 0.25f);
  // The old tween writes to the same tweenProgress, so it has to stop before the counters go back
  // to zero.
  moveTween_.Kill();
  tweenMoved = {0, 0};
  tweenProgress = {0, 0};
  if (force) {
    // The whole distance is covered in one step, without the start event; completion is still
    // announced.
    MoveItems(delta);
    OnTweenComplete(force);
    return;
  }
  engine::Ref<Carousel> self(this);
  // The tween runs a counter from zero to delta and not the item positions, so items can wrap
  // midway without upsetting the move.
  moveTween_ =
      world()
          .Global<engine::TweenEngine>()
          .To<engine::Vector2>([self] { return self ? self->tweenProgress : engine::Vector2{}; },
                               [self](engine::Vector2 v) {
                                 if (self) self->tweenProgress = v;
                               },
                               delta, duration)
          .SetTarget(this)
          .OnStart([self] {
            if (self) self->OnTweenStart();
          })
          .OnUpdate([self] {
            if (self) self->OnTweenUpdate();
          })
          .OnComplete([self] {
            if (self) self->OnTweenComplete(false);
          })
          .OnKill([self] {
            if (self) self->OnTweenKill();
          });
}

void Carousel::OnTweenStart() {
  isAnimating = true;
  OnCarouselAnimationStart.Raise();
}

void Carousel::OnTweenUpdate() {
  // The counter holds the total so far, while MoveItems wants an increment. Going from 100 to 250
  // moves the row by 150.
  MoveItems(tweenProgress - tweenMoved);
  tweenMoved = tweenProgress;
}

void Carousel::OnTweenComplete(bool) {
  // Cleared before the event is raised, so listeners that ask IsAnimating get false.
  isAnimating = false;
  MoveItems({0, 0});
  OnCarouselAnimationCompleted.Raise();
  // A carousel can come to rest between items (its items were removed, or it has none).
  if (CarouselItem* centre = GetSelectedItem()) HandleCarouselItemSelected(centre->data);
}

void Carousel::OnTweenKill() { isAnimating = false; }

float Carousel::ScaleFactor() const {
  const float s = canvas ? canvas->scaleFactor() : 1.0f;
  // A scale of zero or less becomes 1, because ScaleAndShiftItemTo divides by this value.
  return s > 0.0f ? s : 1.0f;
}

float Carousel::GetWidth(bool scaled) const {
  return (rect_ ? rect_->rect().width : 0.0f) * (scaled ? ScaleFactor() : 1.0f);
}

float Carousel::GetHeight(bool scaled) const {
  return (rect_ ? rect_->rect().height : 0.0f) * (scaled ? ScaleFactor() : 1.0f);
}

float Carousel::GetPaddingLeft(bool scaled) const {
  return (rect_ ? rect_->offsetMin().x : 0.0f) * (scaled ? ScaleFactor() : 1.0f);
}

float Carousel::GetAreaCenterX() const { return GetPaddingLeft(true) + GetWidth(true) / 2.0f; }

// Not clamped: items outside the area give values below 0 or above 1. A zero width gives 0.5, the
// centre.
float Carousel::GetNormalizedPositionX(float x) const {
  const float w = GetWidth(false);
  return w > 0.0f ? (x + w / 2.0f) / w : 0.5f;
}

bool Carousel::ItemsLargerScreenWidth() const {
  if (items.empty()) return false;
  // The row spans one gap fewer than it has items: five items at 300 span 1200, so a width of 900
  // is exceeded. Both sides carry the scale factor.
  return GetWidth(true) < ItemGapData() * static_cast<float>(items.size() - 1) * ScaleFactor();
}

bool Carousel::IsItemInsideAreaLeftEdge(const CarouselItem& item) const {
  // Measured in the input's space, whose origin is the centre of the area.
  return item.transform().localPosition().x > -GetHalfWidth(false) - ItemGapData();
}

CarouselItem* Carousel::GetSelectedItem() const {
  const float half = ItemGapData() / 2.0f;
  for (const auto& item : items) {
    if (!item) continue;
    const float x = item->transform().localPosition().x;
    // One end is open and the other closed, so with neighbours at -150 and 150 and a gap of 300
    // just the one at 150 is chosen. A gap of 0 matches nothing.
    if (x > -half && x <= half) return item.Get();
  }
  return nullptr;
}

CarouselItem* Carousel::GetItemForData(const engine::Ref<ExperienceItemData>& data) const {
  for (const auto& item : items) {
    if (item && item->data == data) return item.Get();
  }
  return nullptr;
}

void Carousel::Describe(engine::TypeBuilder<Carousel>& t) {
  t.field("appData", &Carousel::appData)
      .field("canvas", &Carousel::canvas)
      .field("itemTemplate", &Carousel::itemTemplate)
      .field("carouselPath", &Carousel::carouselPath)
      .field("carouselScale", &Carousel::carouselScale)
      .field("carouselInput", &Carousel::carouselInput)
      .field("itemGap", &Carousel::itemGap)
      .field("itemMargin", &Carousel::itemMargin)
      .field("isInfinite", &Carousel::isInfinite)
      .field("focusSpeed", &Carousel::focusSpeed)
      .field("focusEase", &Carousel::focusEase)
      .method("InitCarousel", &Carousel::InitCarousel)
      .method("UpdateCarousel", &Carousel::UpdateCarousel);
}

}  // namespace lumora
