/*
 * Keeps a number within the slider's limits and turns presses and drags into such a number. A
 * pointer position becomes a fraction of the rectangle, then goes through SetNormalizedValue to
 * SetValue, so a finger and code meet the same clamping and the same test for a change.
 */
#include "engine/ui/slider.h"

#include "engine/content/type_builder.h"

#include <algorithm>

#include "engine/core/scene_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/rect_transform.h"

namespace lumora::engine {

float Slider::Constrain(float v) const {
  // Sorted first, because std::clamp needs its lower bound not to exceed the upper one and the
  // limits may be reversed.
  const float lo = std::min(minValue, maxValue);
  const float hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? RoundHalfEven(v) : v;
}

void Slider::SetValueWithoutNotify(float v) { value_ = Constrain(v); }

void Slider::SetValue(float v) {
  const float next = Constrain(v);
  // Compared after the limits are applied: with a maximum of 1, setting 5 on a slider already at 1
  // raises nothing.
  if (next == value_) return;
  value_ = next;
  onValueChanged.Raise(value_);
}

float Slider::normalizedValue() const {
  // Equal limits would divide by zero. Reversed ones work: from 10 to 0, a value of 7 gives -3 /
  // -10 = 0.3.
  return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float t) {
  SetValue(minValue + (maxValue - minValue) * Clamp01(t));
}

void Slider::SetFromPointer(Vector2 screen) {
  if (!interactable || !CanvasGroup::InteractionAllowed(sceneObject())) return;
  const RectTransform* rt = GetComponent<RectTransform>();
  if (!rt) return;
  const Vector2 local = transform().InverseTransformPoint(screen).xy();
  const Rect r = rt->rect();
  const bool horizontal =
      direction == Direction::LeftToRight || direction == Direction::RightToLeft;
  // Measured from the left or lower edge: with r.x at -100 and a width of 200, a local x of 50
  // gives 150 / 200 = 0.75, which a reversed direction turns into 0.25. Drags past the ends are
  // clamped in SetNormalizedValue.
  float t = horizontal ? (r.width > 0 ? (local.x - r.x) / r.width : 0)
                       : (r.height > 0 ? (local.y - r.y) / r.height : 0);
  if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& e) { SetFromPointer(e.position); }
void Slider::OnDrag(PointerEventData& e) { SetFromPointer(e.position); }

// The value goes through SetValue after the limits, so it is clamped by the authored ones.
void Slider::Describe(TypeBuilder<Slider>& t) {
  t.field("interactable", &Slider::interactable)
      .field("direction", &Slider::direction)
      .field("minValue", &Slider::minValue)
      .field("maxValue", &Slider::maxValue)
      .field("wholeNumbers", &Slider::wholeNumbers)
      .property("value", &Slider::value, &Slider::SetValue)
      .method("SetValue", &Slider::SetValue);
}

}  // namespace lumora::engine
