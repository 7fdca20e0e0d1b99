/*
 * Moves or scales a rectangle in and out of view with tweens. Reset puts the rectangle in its
 * hidden pose, Show tweens it to the visible one and Hide tweens it away, with the length and ease
 * taken from the base class. The caller's callback goes through ShownThen or HiddenThen, so it
 * runs when the tween completes. Without a rectTransform, Show and Hide still run the base step,
 * but start no tween and drop the callback.
 */
#include "src/ui/rect_transition_base.h"

#include "engine/content/type_builder.h"

#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "engine/ui/screen.h"

namespace lumora {

using engine::Axis;

// The transform's address is the key by which the tween engine finds what to stop.
void RectTransitionBase::KillAll() {
  if (rectTransform) world().Global<engine::TweenEngine>().Kill(&rectTransform->transform());
}

void ScaleTransitionBase::Reset() {
  if (rectTransform) rectTransform->transform().SetLocalScale({0, 0, 0});
}

void ScaleTransitionBase::Show(std::function<void()> onComplete) {
  TransitionBase::Show();
  if (!rectTransform) return;
  engine::DoScale(rectTransform->transform(), maxScale, Duration())
      .SetEase(EaseOf())
      .OnComplete(ShownThen(std::move(onComplete)));
}

void ScaleTransitionBase::Hide(std::function<void()> onComplete) {
  TransitionBase::Hide();
  if (!rectTransform) return;
  engine::DoScale(rectTransform->transform(), engine::Vector3{0, 0, 0}, Duration())
      .SetEase(EaseOf())
      .OnComplete(HiddenThen(std::move(onComplete)));
}

// The authored y must be read before it is overwritten, since Show returns to it. With posY 40,
// height 600 and side_ -1, Reset puts y at -600, Show slides it to 40 and Hide slides it back to
// -600.
void SlideTransitionBase::Reset() {
  if (!rectTransform) return;
  posY = rectTransform->anchoredPosition().y;
  height = rectTransform->rect().height;
  engine::Vector2 p = rectTransform->anchoredPosition();
  p.y = side_ * height;
  rectTransform->SetAnchoredPosition(p);
}

void SlideTransitionBase::Show(std::function<void()> onComplete) {
  TransitionBase::Show();
  if (!rectTransform) return;
  engine::DoAnchorPosAxis(*rectTransform, Axis::Y, posY, Duration())
      .SetEase(EaseOf())
      .OnComplete(ShownThen(std::move(onComplete)));
}

void SlideTransitionBase::Hide(std::function<void()> onComplete) {
  TransitionBase::Hide();
  if (!rectTransform) return;
  engine::DoAnchorPosAxis(*rectTransform, Axis::Y, side_ * height, Duration())
      .SetEase(EaseOf())
      .OnComplete(HiddenThen(std::move(onComplete)));
}

float SlideRightTransitionBase::OffScreen() const {
  return 1.5f * static_cast<float>(world().Global<engine::Screen>().width);
}

// Running tweens stop first, or they would go on moving the rectangle away from its new start.
// Equal offsets shift both corners alike: a screen 1080 wide gives x 1620.
void SlideRightTransitionBase::Reset() {
  KillAll();
  if (!rectTransform) return;
  const engine::Vector2 corner{OffScreen(), 0};
  rectTransform->SetOffsetMin(corner);
  rectTransform->SetOffsetMax(corner);
}

void SlideRightTransitionBase::Show(std::function<void()> onComplete) {
  TransitionBase::Show();
  if (!rectTransform) return;
  engine::DoLocalMoveAxis(rectTransform->transform(), Axis::X, 0.0f, Duration())
      .SetEase(EaseOf())
      .OnComplete(ShownThen(std::move(onComplete)));
}

// Leaves on the side opposite to its entry, so Reset has to run before the next Show if it is to
// enter from the right again.
void SlideRightTransitionBase::Hide(std::function<void()> onComplete) {
  TransitionBase::Hide();
  if (!rectTransform) return;
  engine::DoLocalMoveAxis(rectTransform->transform(), Axis::X, -OffScreen(), Duration())
      .SetEase(EaseOf())
      .OnComplete(HiddenThen(std::move(onComplete)));
}

void RectTransitionBase::Describe(engine::TypeBuilder<RectTransitionBase>& t) {
  t.base<TransitionBase>().field("rectTransform", &RectTransitionBase::rectTransform);
}

void ScaleTransitionBase::Describe(engine::TypeBuilder<ScaleTransitionBase>& t) {
  t.base<RectTransitionBase>().field("maxScale", &ScaleTransitionBase::maxScale);
}

void SlideTransitionBase::Describe(engine::TypeBuilder<SlideTransitionBase>& t) {
  // side_ is not described: the constructor of the concrete class fixes it.
  t.base<RectTransitionBase>()
      .field("posY", &SlideTransitionBase::posY)
      .field("height", &SlideTransitionBase::height);
}

void SlideUpTransitionBase::Describe(engine::TypeBuilder<SlideUpTransitionBase>& t) {
  t.base<SlideTransitionBase>();
}

void SlideDownTransitionBase::Describe(engine::TypeBuilder<SlideDownTransitionBase>& t) {
  t.base<SlideTransitionBase>();
}

void SlideRightTransitionBase::Describe(engine::TypeBuilder<SlideRightTransitionBase>& t) {
  t.base<RectTransitionBase>();
}

}  // namespace lumora
