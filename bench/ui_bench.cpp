/*
 * Measures two per-frame engine costs: stepping many live tweens, and finding what lies under a
 * pointer on a crowded canvas. Each benchmark builds its own world through a FrameRunner and does
 * its setup before the timed loop.
 */
#include <benchmark/benchmark.h>

#include "engine/core/frame_runner.h"
#include "engine/tween/tween_engine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace lumora::engine {
namespace {

// One tween step over N running float tweens (long enough never to finish).
void BM_TweenAdvance(benchmark::State& state) {
  FrameRunner runner;
  TweenEngine& tweens = runner.world().Global<TweenEngine>();
  std::vector<float> values(static_cast<std::size_t>(state.range(0)));
  for (float& v : values) {
    // The lambdas keep a reference to their element, so the vector gets its full size first and
    // must not grow afterwards.
    tweens.To<float>([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 1e9f);
  }
  // One step runs untimed, so any first-step work stays out of the measurement.
  tweens.Step(1.0f / 60.0f, 1.0f / 60.0f);
  for (auto _ : state) {
    tweens.Step(1.0f / 60.0f, 1.0f / 60.0f);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TweenAdvance)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One pointer raycast over N images on a canvas, a few of them under the point.
void BM_UIRaycast(benchmark::State& state) {
  FrameRunner runner;
  World& world = runner.world();
  world.Global<Screen>() = Screen{1080, 1920, 420};
  SceneObject& canvasObject = world.CreateObject("Canvas");
  canvasObject.AddComponent<Canvas>();
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject& o = world.CreateObject("image", &canvasObject);
    o.AddComponent<RectTransform>().SetSizeDelta({40, 40});
    o.AddComponent<Image>();
    // The grid has 25 columns: image 260 is column 10, row 10, placed at (430, 950), exactly the
    // point cast below.
    o.transform().SetPosition(
        {static_cast<float>(i % 25) * 43.0f, static_cast<float>(i / 25) * 95.0f, 0});
  }
  EventSystem& events = world.Global<EventSystem>();
  // A frame must run before the raycast, to lay the canvas out.
  runner.RunFrame();
  for (auto _ : state) benchmark::DoNotOptimize(events.Raycast({430, 950}));
}
BENCHMARK(BM_UIRaycast)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumora::engine
