#include <benchmark/benchmark.h>

#include <memory>

#include "engine/core/frame_runner.h"
#include "platform/face/simulated_face_tracking.h"
#include "src/experience/b_face_utilities.h"
#include "src/experience/japan_mouth_tracking.h"

namespace lumora {
namespace {

// One frame of the simulated face with its head built, read by the utilities and a mouth
// tracker: the face input's logic per frame, without drawing. Arg 1 poses a new expression
// each frame (the features mesh is remade), arg 0 keeps it.
void BM_SimulatedFaceFrame(benchmark::State& state) {
  const bool changing = state.range(0) != 0;
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  auto face = platform::SimulatedFaceTracking::Attach(world);
  face->cameraTexture();
  engine::SceneObject& object = world.CreateObject("Face");
  object.AddComponent<BFaceUtilities>();
  auto& mouth = object.AddComponent<japan::MouthTracking>();
  runner.RunFrame();
  mouth.Init();
  int opened = 0;
  const auto token = japan::MouthTracking::OnMouthOpen.Add([&] { ++opened; });
  int frame = 0;
  for (auto _ : state) {
    if (changing) face->SetUnit(engine::FaceActionUnit::JawOpen, (frame++ % 10) / 10.0f);
    runner.RunFrame();
  }
  benchmark::DoNotOptimize(opened);
  japan::MouthTracking::OnMouthOpen.Remove(token);
}
BENCHMARK(BM_SimulatedFaceFrame)->Arg(0)->Arg(1);

}  // namespace
}  // namespace lumora
