// The plane-tracker scene as authored, on the simulated room, drawn headless: the room shows
// as the camera picture, the floor turns into a plane, and the placement marker turns good
// inside the distance band and bad outside it. The pictures are kept for a person to look at.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/ar/ar_raycast_manager.h"
#include "engine/ar/ar_session_origin.h"
#include "engine/content/engine_types.h"
#include "engine/content/packaged_content.h"
#include "engine/content/scene_template.h"
#include "engine/content/type_registry.h"
#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/render/render_system.h"
#include "engine/ui/screen.h"
#include "platform/ar/simulated_ar.h"
#include "platform/image/png_codec.h"
#include "platform/render/gl_renderer.h"
#include "src/app/app_types.h"
#include "src/experience/placement_helper.h"

namespace lumora {
namespace {

namespace fs = std::filesystem;

class ARPlacementPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("LP_NUM_THREADS", "0", 0);  // software GL on this thread: same pixels every run
    std::string error;
    renderer = platform::GlRenderer::CreateHeadless(&error);
    ASSERT_TRUE(renderer) << error;
    world.Global<engine::Screen>() = {270, 480};
    engine::ProvideService<engine::ARService>(world, ar);
    engine::PumpAR(world, *ar);

    auto registry = std::make_shared<engine::TypeRegistry>();
    engine::RegisterEngineTypes(*registry);
    RegisterAppTypes(*registry);
    auto content = std::make_shared<engine::PackagedContent>(
        fs::path(LUMORA_SOURCE_DIR) / "content/catalog/ar", registry);
    ASSERT_TRUE(content->indexProblems().empty()) << content->indexProblems().front();
    world.AddSceneProvider(std::make_shared<engine::FileSceneProvider>(content));
    auto load = world.LoadSceneAsync("PlaneTracker");
    runner.RunFrame();
    ASSERT_TRUE(load->succeeded()) << load->error();
    ASSERT_TRUE(content->LoadAsset(world.assets(), "templates/placement-preview", error)) << error;

    // The camera walks in looking down at the floor until the floor is a plane.
    ar->SetCameraPose({0, 1.15f, 0.2f}, 10, 55);
    ASSERT_TRUE(runner.RunUntil([&] { return !ar->planes().empty(); }, 300));
    runner.RunFor(0.5);

    auto* origin = world.FindObjectOfType<engine::ARSessionOrigin>();
    ASSERT_NE(origin, nullptr);
    auto* source =
        dynamic_cast<engine::SceneTemplate*>(world.assets().Find("templates/placement-preview"));
    ASSERT_NE(source, nullptr);
    helper = &world.CreateObject("Placement").AddComponent<PlacementHelper>();
    runner.RunFrame();  // Start: reset
    helper->previewObject =
        engine::Instantiate(*source, nullptr).GetComponent<DoorPlacementPreview>();
    helper->arRaycastManager = origin->sceneObject().GetComponent<engine::ARRaycastManager>();
    helper->camera = origin->camera;
    ASSERT_TRUE(helper->previewObject);
  }

  // Draws a few frames and keeps the picture as NAME.png in the build folder.
  engine::Bitmap Shoot(const std::string& name) {
    // Drawn only for the pictures: software GL is slow.
    if (!attached) engine::AttachRenderer(world, renderer);
    attached = true;
    runner.RunFrames(2);
    engine::Bitmap screen;
    EXPECT_TRUE(renderer->ReadScreen(screen));
    fs::create_directories("screenshots");
    EXPECT_EQ(platform::WritePngFile(fs::path("screenshots") / (name + ".png"), screen), "");
    return screen;
  }

  // How many pixels in the middle third look like the marker's colour.
  static int Tinted(const engine::Bitmap& image, bool green) {
    int n = 0;
    for (int y = image.height() / 3; y < 2 * image.height() / 3; ++y) {
      for (int x = image.width() / 4; x < 3 * image.width() / 4; ++x) {
        const auto p = image.At(x, y);
        const bool match =
            green ? (p.g > p.r + 60 && p.g > p.b + 30) : (p.r > p.g + 80 && p.r > p.b + 80);
        n += match;
      }
    }
    return n;
  }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<platform::GlRenderer> renderer;
  std::shared_ptr<platform::SimulatedAR> ar = std::make_shared<platform::SimulatedAR>();
  PlacementHelper* helper = nullptr;
  bool attached = false;
};

TEST_F(ARPlacementPreviewTest, TheMarkerShowsGoodOnTheNearFloorAndBadBeyondIt) {
  const engine::Bitmap good = Shoot("ar-placement-good");
  EXPECT_TRUE(helper->safeToPlace);
  EXPECT_GT(Tinted(good, true), 200);
  EXPECT_EQ(Tinted(good, false), 0);
  // The room fills the picture: nothing is left at the camera's clear colour.
  EXPECT_NE(good.At(5, 5), (engine::Rgba8{0, 0, 0, 255}));
  EXPECT_NE(good.At(good.width() - 5, good.height() - 5), (engine::Rgba8{0, 0, 0, 255}));

  ar->SetCameraPose({0, 1.15f, 0.2f}, 10, 35);  // the floor ahead is 2 m away: too far
  const engine::Bitmap bad = Shoot("ar-placement-bad");
  EXPECT_FALSE(helper->safeToPlace);
  EXPECT_EQ(Tinted(bad, true), 0);
}

}  // namespace
}  // namespace lumora
