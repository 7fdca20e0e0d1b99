#pragma once

#include "engine/core/component.h"
#include "engine/core/event.h"
#include "engine/ui/pointer_events.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// A value between a minimum and a maximum, set by code or by pressing and dragging across
// the slider's rectangle (left to right, or bottom to top when vertical).
class Slider : public Component, public IPointerDownHandler, public IDragHandler {
 public:
  static void Describe(TypeBuilder<Slider>& t);

  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  bool interactable = true;
  Direction direction = Direction::LeftToRight;
  float minValue = 0.0f;
  float maxValue = 1.0f;
  bool wholeNumbers = false;
  Event<float> onValueChanged;

  float value() const { return value_; }
  // Clamps (and rounds, with wholeNumbers); announces only a change.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;

 private:
  float Constrain(float v) const;
  void SetFromPointer(Vector2 screen);
  float value_ = 0.0f;
};

}  // namespace lumora::engine
