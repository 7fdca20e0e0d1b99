#include <benchmark/benchmark.h>

#include "engine/core/frame_runner.h"

namespace lumora::engine {
namespace {

class Spinner : public Component {
 public:
  float angle = 0;
  void Update() override { angle += world().time().deltaTime; }
};

class Pulse : public Component {
 public:
  int beats = 0;
  void Update() override { ++beats; }
  void Awake() override { StartRoutine(Beat()); }
  Routine Beat() {
    for (;;) {
      ++beats;
      co_await NextFrame();
    }
  }
};

// One frame of N objects with three updating components each, one routine per object
// waiting on the next frame.
void BM_EngineFrame(benchmark::State& state) {
  FrameRunner runner;
  World& world = runner.world();
  for (int i = 0; i < state.range(0); ++i) {
    SceneObject& o = world.CreateObject("object");
    o.AddComponent<Spinner>();
    o.AddComponent<Spinner>();
    o.AddComponent<Pulse>();
  }
  runner.RunFrames(2);
  for (auto _ : state) runner.RunFrame();
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EngineFrame)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Destroying a subtree of N objects (ten branches under one root) with the same components,
// in the frame that destroys it.
void BM_DestroyTree(benchmark::State& state) {
  FrameRunner runner;
  World& world = runner.world();
  for (auto _ : state) {
    state.PauseTiming();
    SceneObject& root = world.CreateObject("root");
    for (int branch = 0; branch < 10; ++branch) {
      SceneObject* parent = &world.CreateObject("branch", &root);
      for (int i = 0; i < state.range(0) / 10; ++i) {
        SceneObject& o = world.CreateObject("object", parent);
        o.AddComponent<Spinner>();
        o.AddComponent<Pulse>();
        if (i % 10 == 9) parent = &o;
      }
    }
    runner.RunFrame();
    state.ResumeTiming();
    world.Destroy(root);
    runner.RunFrame();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DestroyTree)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumora::engine
