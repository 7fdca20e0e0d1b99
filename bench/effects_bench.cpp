#include <benchmark/benchmark.h>

#include "engine/core/frame_runner.h"
#include "engine/core/scene_object.h"
#include "engine/effects/particle_system.h"

namespace lumora::engine {
namespace {

// One 1/60 s update of a system holding N live particles in steady state (emission equal to
// deaths), with gravity, a size curve and a colour gradient, simulated in world space under a
// moving, turned emitter.
void BM_Particles(benchmark::State& state) {
  FrameRunner runner;
  SceneObject& object = runner.world().CreateObject("Emitter");
  object.transform().SetRotation(Quaternion::Euler(20, 30, 0));
  auto& p = object.AddComponent<ParticleSystem>();
  const auto count = static_cast<float>(state.range(0));
  p.maxParticles = static_cast<int>(count) * 2;
  p.startLifetime = {2, 2};
  p.rateOverTime = count / 2;
  p.shape = ParticleShape::Sphere;
  p.gravityModifier = 0.3f;
  p.simulationSpace = SimulationSpace::World;
  p.sizeOverLifetime = AnimationCurve::Linear(0, 1, 1, 0);
  p.colorOverLifetime = Gradient::Between({1, 0.8f, 0.2f, 1}, {1, 0.2f, 0.1f, 0});
  p.Play();
  for (int i = 0; i < 150; ++i) p.Simulate(1 / 60.0f);
  float x = 0;
  for (auto _ : state) {
    object.transform().SetPosition({x += 0.01f, 0, 0});
    p.Simulate(1 / 60.0f);
    benchmark::DoNotOptimize(p.particles().data());
  }
  state.counters["particles"] = static_cast<double>(p.particleCount());
}
BENCHMARK(BM_Particles)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace lumora::engine
