#include <benchmark/benchmark.h>

#include "engine/ar/ar_plane_manager.h"
#include "engine/ar/ar_raycast_manager.h"
#include "engine/ar/ar_session.h"
#include "engine/ar/ar_session_origin.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "platform/ar/simulated_ar.h"
#include "src/experience/door_placement_preview.h"
#include "src/experience/placement_helper.h"

namespace lumora {
namespace {

// One frame of a plane scene on the simulated room once its six surfaces (floor, table, four
// walls) are planes: the session observes the room as the camera turns, the plane objects
// follow, and the placement helper casts its ray. The camera picture is not drawn.
void BM_ARFrame(benchmark::State& state) {
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  auto ar = std::make_shared<platform::SimulatedAR>();
  engine::ProvideService<engine::ARService>(world, ar);
  engine::PumpAR(world, *ar);
  auto& root = world.CreateObject("PlaneTracker");
  root.AddComponent<engine::ARSession>();
  auto& origin = root.AddComponent<engine::ARSessionOrigin>();
  origin.camera = &world.CreateObject("AR Camera", &root).AddComponent<engine::Camera>();
  auto& planes = root.AddComponent<engine::ARPlaneManager>();
  planes.SetDetectionMode(engine::PlaneDetectionMode::Horizontal |
                          engine::PlaneDetectionMode::Vertical);
  auto& raycasts = root.AddComponent<engine::ARRaycastManager>();
  auto& helper = world.CreateObject("Placement").AddComponent<PlacementHelper>();
  runner.RunFrame();
  engine::Material material;
  auto& preview = world.CreateObject("Preview").AddComponent<DoorPlacementPreview>();
  preview.doorPreviewMaterial = &material;
  helper.previewObject = &preview;
  helper.arRaycastManager = &raycasts;
  helper.camera = origin.camera;

  // Look all round the room from its middle until every surface is a plane.
  ar->SetCameraPose({0, 1.3f, 1}, 0, 20);
  for (int i = 0; i < 3000 && ar->planes().size() < 6; ++i) {
    ar->Turn(1.5f, 0);
    runner.RunFrame();
  }
  if (ar->planes().size() != 6) {
    state.SkipWithError("the room's six surfaces were not all found");
    return;
  }
  ar->SetCameraPose({0, 1.3f, 0.3f}, 0, 55);
  for (auto _ : state) {
    ar->Turn(0.2f, 0);
    runner.RunFrame();
    benchmark::DoNotOptimize(helper.safeToPlace);
  }
  state.counters["planes"] = static_cast<double>(planes.trackables().size());
}
BENCHMARK(BM_ARFrame)->Unit(benchmark::kMicrosecond);

// The simulated camera picture of the room, drawn again after each move of the camera.
void BM_ARRoomImage(benchmark::State& state) {
  platform::SimulatedAR ar;
  ar.SetCameraPose({0, 1.3f, 0.3f}, 0, 40);
  for (auto _ : state) {
    ar.Turn(0.2f, 0);
    benchmark::DoNotOptimize(ar.cameraFrame().image);
  }
}
BENCHMARK(BM_ARRoomImage)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace lumora
