/*
 * Shows a marker at the carousel's centre while the row is at rest, by scaling it up from zero,
 * and hides it during presses and animated moves. Show works out the position anew each time, then
 * starts the scale tween, while Hide cuts that tween short. The mask class keeps its own transform
 * in step with two target objects by copying from them every frame.
 */
#include "src/carousel/carousel_highlight.h"

#include "engine/content/type_builder.h"

#include "engine/core/transform.h"
#include "engine/core/world.h"
#include "engine/math/mathf.h"
#include "engine/tween/transform_tweens.h"
#include "src/carousel/carousel.h"

namespace lumora {

void CarouselHighlight::Awake() {
  content = GetComponent<engine::RectTransform>();
  // Starts hidden whatever autoHide says; without autoHide it stays so until something calls Show.
  transform().SetLocalScale({0, 0, 0});
  if (!carousel) return;
  if (autoHide) {
    if (carousel->carouselInput) {
      Listen(carousel->carouselInput->OnCarouselPointerDown, [this] { Hide(); });
      Listen(carousel->carouselInput->OnCarouselPointerUp, [this] { Show(); });
    }
    Listen(carousel->OnCarouselAnimationStart, [this] { Hide(); });
    // A forced move raises completion without a start event, so it leads to Show with no Hide
    // before it.
    Listen(carousel->OnCarouselAnimationCompleted, [this] { Show(); });
  }
}

void CarouselHighlight::UpdatePosition() {
  if (!carousel || !carousel->carouselPath) return;
  const float h = carousel->GetHeight(false);
  const float y = carousel->carouselPath->GetPathPositionAt(carousel->GetNormalizedPositionX(0)).y;
  // The path height counts from the bottom of the area, while local y counts from its middle. A
  // height of 400 and a path value of 0.75 give 300 - 200 = 100.
  transform().SetLocalPosition({0, h * engine::Clamp01(y) - h / 2.0f, 0});
}

void CarouselHighlight::Show() {
  UpdatePosition();
  TweensOf(transform()).Kill(&transform());
  engine::DoScale(transform(), engine::Vector3{1, 1, 1}, tweenTime ? tweenTime->Value : 0.0f)
      .SetDelay(tweenDelay ? tweenDelay->Value : 0.0f)
      .SetEase(tweenEase ? tweenEase->Value : engine::Ease::OutQuad);
}

void CarouselHighlight::Hide() {
  // A pending scale-up would otherwise bring the highlight back after it was hidden.
  TweensOf(transform()).Kill(&transform());
  transform().SetLocalScale({0, 0, 0});
}

void CarouselHighlight::Describe(engine::TypeBuilder<CarouselHighlight>& t) {
  t.field("carousel", &CarouselHighlight::carousel)
      .field("autoHide", &CarouselHighlight::autoHide)
      .field("tweenTime", &CarouselHighlight::tweenTime)
      .field("tweenDelay", &CarouselHighlight::tweenDelay)
      .field("tweenEase", &CarouselHighlight::tweenEase)
      .method("Show", &CarouselHighlight::Show)
      .method("Hide", &CarouselHighlight::Hide);
}

void CarouselHighlightMask::Awake() { content = GetComponent<engine::RectTransform>(); }

void CarouselHighlightMask::Update() {
  // Scale and position come from separate targets, and either may be missing; that part of the
  // transform is then left as it is.
  if (targetContent) transform().SetLocalScale(targetContent->transform().localScale());
  if (targetTransform) transform().SetLocalPosition(targetTransform->transform().localPosition());
}

void CarouselHighlightMask::Describe(engine::TypeBuilder<CarouselHighlightMask>& t) {
  t.field("targetTransform", &CarouselHighlightMask::targetTransform)
      .field("targetContent", &CarouselHighlightMask::targetContent);
}

}  // namespace lumora
