/*
 * Fades the drawn path line in on request and hides it at once, with both methods cancelling any
 * fade on the same canvas group first so that two changes never compete for its alpha. Without a
 * canvas group both do nothing.
 */
#include "src/carousel/carousel_curves.h"

#include "engine/content/type_builder.h"

#include "engine/core/world.h"
#include "engine/tween/ui_tweens.h"
#include "src/carousel/carousel.h"

namespace lumora {

void CarouselPath::ShowPath() {
  if (!lineRendererCG) return;
  auto& tweens = world().Global<engine::TweenEngine>();
  tweens.Kill(lineRendererCG.Get());
  // Missing timing assets give a fade with no duration and no delay, eased by OutQuad.
  engine::DoFade(*lineRendererCG, 1.0f, tweenTime ? tweenTime->Value : 0.0f)
      .SetDelay(tweenDelay ? tweenDelay->Value : 0.0f)
      .SetEase(tweenEase ? tweenEase->Value : engine::Ease::OutQuad);
}

void CarouselPath::HidePath() {
  if (!lineRendererCG) return;
  // A fade still running or waiting out its delay would raise the alpha again after it was set to
  // zero.
  world().Global<engine::TweenEngine>().Kill(lineRendererCG.Get());
  lineRendererCG->alpha = 0.0f;
}

void CarouselPath::Describe(engine::TypeBuilder<CarouselPath>& t) {
  t.field("curve", &CarouselPath::curve)
      .field("carousel", &CarouselPath::carousel)
      .field("lineRendererCG", &CarouselPath::lineRendererCG)
      .field("iterations", &CarouselPath::iterations)
      .field("previewPath", &CarouselPath::previewPath)
      .field("previewItems", &CarouselPath::previewItems)
      .field("previewItemShape", &CarouselPath::previewItemShape)
      .field("tweenTime", &CarouselPath::tweenTime)
      .field("tweenDelay", &CarouselPath::tweenDelay)
      .field("tweenEase", &CarouselPath::tweenEase)
      .method("ShowPath", &CarouselPath::ShowPath)
      .method("HidePath", &CarouselPath::HidePath);
}

void CarouselScale::Describe(engine::TypeBuilder<CarouselScale>& t) {
  t.field("curve", &CarouselScale::curve);
}

}  // namespace lumora
