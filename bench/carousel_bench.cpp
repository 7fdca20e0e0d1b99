/*
 * Assembles a carousel scene in code and times whole frames of it with Google Benchmark.
 * BenchCarousel overrides only how a card is made; layout, input and highlight come from the
 * components under src/carousel. The carousel area is wired up while inactive, then activated and
 * initialised, and 60 frames run before the timed loop. Inside the loop a new flick is fed in
 * whenever the carousel is at rest, so the timed frames cover both fast movement and settling.
 */
#include <benchmark/benchmark.h>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"
#include "src/carousel/carousel_highlight.h"
#include "src/carousel/experience_carousel.h"
#include "src/carousel/experience_carousel_item.h"

namespace lumora {
namespace {

// Cards as the carousel scene's template builds them: content, thumbnail, overlay, badges.
class BenchCarousel : public ExperienceCarousel {
 protected:
  CarouselItem* NewItem(engine::SceneObject& parent) override {
    engine::World& w = world();
    engine::SceneObject& o = w.CreateObject("Card", &parent);
    // The card stays inactive until its content, images and icons are assigned, so nothing that
    // runs on activation finds them unset.
    o.SetActive(false);
    o.AddComponent<engine::RectTransform>().SetSizeDelta({300, 412});
    engine::SceneObject& face = w.CreateObject("CardContent", &o);
    auto& content = face.AddComponent<engine::RectTransform>();
    content.SetSizeDelta({300, 412});
    auto& card = o.AddComponent<ExperienceCarouselItem>();
    card.content = &content;
    card.thumb = &w.CreateObject("Thumb", &face).AddComponent<engine::Image>();
    card.loader = &w.CreateObject("Overlay", &face).AddComponent<engine::Image>();
    card.lockedIcon = &w.CreateObject("LockedIcon", &face);
    card.newIcon = &w.CreateObject("NewIcon", &face);
    card.completeIcon = &w.CreateObject("CompleteIcon", &face);
    o.SetActive(true);
    return &card;
  }
};

// Creates a value asset in the world's asset database and returns a pointer to it, in the form the
// carousel's settings take; callers do not free it.
template <class T, class V>
T* Value(engine::World& world, V v) {
  auto& a = world.assets().Create<T>();
  a.Value = v;
  return &a;
}

// One frame of the carousel screen with eight cards while it is flicked again and again:
// input, inertia, placement on both curves, wrap-around, snapping, the highlight and the
// cards' overlays. Logic only; nothing is drawn.
void BM_CarouselFrame(benchmark::State& state) {
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  world.Global<engine::Screen>() = engine::Screen{1080, 1920, 420};
  auto& appData = world.assets().Create<AppData>();
  ExperienceDataList list;
  for (int i = 0; i < 8; ++i) list.experiences.push_back({.address = "Item" + std::to_string(i)});
  appData.experienceDataList = list;

  engine::SceneObject& canvasObject = world.CreateObject("Carousel");
  auto& canvas = canvasObject.AddComponent<engine::Canvas>();
  engine::SceneObject& area = world.CreateObject("CarouselArea", &canvasObject);
  area.SetActive(false);
  auto& rect = area.AddComponent<engine::RectTransform>();
  rect.SetAnchors({0, 0.5f}, {1, 0.5f});
  rect.SetSizeDelta({0, 760});
  engine::SceneObject& inputObject = world.CreateObject("CarouselInput", &area);
  auto& input = inputObject.AddComponent<CarouselInput>();
  auto& path = area.AddComponent<CarouselPath>();
  // Both curves are symmetric about 0.5: the path goes from 0.26 at either end to 0.52 in the
  // middle, and the scale from 0.5 to 1, so a card is largest at the centre.
  path.curve = engine::AnimationCurve({{0, 0.26f, 0, 0}, {0.5f, 0.52f, 0, 0}, {1, 0.26f, 0, 0}});
  auto& scale = area.AddComponent<CarouselScale>();
  scale.curve = engine::AnimationCurve({{0, 0.5f, 0, 0}, {0.5f, 1, 0, 0}, {1, 0.5f, 0, 0}});
  auto& carousel = area.AddComponent<BenchCarousel>();
  carousel.appData = &appData;
  carousel.canvas = &canvas;
  carousel.carouselInput = &input;
  carousel.carouselPath = &path;
  carousel.carouselScale = &scale;
  carousel.itemGap = Value<FloatData>(world, 340.0f);
  carousel.itemMargin = Value<FloatData>(world, 24.0f);
  carousel.isInfinite = Value<BoolData>(world, true);
  carousel.focusSpeed = Value<FloatData>(world, 0.0012f);
  // The carousel and its input point at each other, so both links must be set before the area is
  // activated below.
  input.carousel = &carousel;
  input.sensitivity = Value<FloatData>(world, 1.0f);
  input.friction = Value<FloatData>(world, 2.0f);
  input.snapThreshold = Value<FloatData>(world, 8.0f);
  input.accelerationLimit = Value<FloatData>(world, 45.0f);
  engine::SceneObject& highlightObject = world.CreateObject("Highlight", &area);
  highlightObject.SetActive(false);
  highlightObject.AddComponent<engine::RectTransform>();
  highlightObject.AddComponent<CarouselHighlight>().carousel = &carousel;
  highlightObject.SetActive(true);
  area.SetActive(true);
  // Initialising comes after activation and after every setting is assigned; the 60 frames that
  // follow keep start-up work out of the measurement.
  carousel.InitCarousel();
  runner.RunFrames(60);

  engine::PointerEventData e;
  for (auto _ : state) {
    if (!input.isDragging && !carousel.IsAnimating()) {
      // The last flick has come to rest: flick again, alternating sides.
      e.delta = {e.delta.x > 0 ? -100.0f : 100.0f, 0};
      // All four pointer events arrive before the next frame runs, so that frame sees a complete
      // flick of 100 units with the pointer already released.
      input.OnPointerDown(e);
      input.OnBeginDrag(e);
      input.OnDrag(e);
      input.OnPointerUp(e);
    }
    runner.RunFrame();
  }
  benchmark::DoNotOptimize(carousel.scrollPositon);
}
BENCHMARK(BM_CarouselFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumora
