// The authored face-tracker scene on the desktop's simulated face, in-process: the camera
// picture on the camera plane, the expressions a script's `face` steps set, the mouth-open
// event and the face leaving the view.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "engine/content/engine_types.h"
#include "engine/content/packaged_content.h"
#include "engine/content/type_registry.h"
#include "engine/core/frame_runner.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/render_system.h"
#include "engine/ui/screen.h"
#include "platform/face/face_pose_command.h"
#include "platform/face/simulated_face_tracking.h"
#include "platform/render/gl_renderer.h"
#include "run_lumora.h"
#include "src/app/app_types.h"
#include "src/experience/b_face_utilities.h"
#include "src/experience/face_controller.h"
#include "src/experience/face_tracking_adapter.h"
#include "src/experience/japan_mouth_tracking.h"

namespace lumora::testing {
namespace {

// Each test gets its own world, with the headless renderer and the simulated face attached before
// the scene is loaded. A test then poses the face and steps `runner`, and it is those frames that
// carry the pose through the scene's components.
class FaceTrackerSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument 0 keeps a value already set in the environment, so a caller can still
    // choose another thread count.
    setenv("LP_NUM_THREADS", "0", 0);  // software GL on this thread
    std::string error;
    renderer_ = platform::GlRenderer::CreateHeadless(&error);
    // A fatal failure in SetUp makes gtest skip the test body, which is why the tests use
    // `adapter` and `face` without checking them again.
    ASSERT_TRUE(renderer_) << error;
    engine::AttachRenderer(world, renderer_);
    // The pixel read back in the first test is chosen for this size, so changing one means
    // changing the other.
    world.Global<engine::Screen>() = {180, 320};
    face = platform::SimulatedFaceTracking::Attach(world);
    auto registry = std::make_shared<engine::TypeRegistry>();
    engine::RegisterEngineTypes(*registry);
    RegisterAppTypes(*registry);
    world.AddSceneProvider(
        std::make_shared<engine::FileSceneProvider>(std::make_shared<engine::PackagedContent>(
            std::filesystem::path(LUMORA_SOURCE_DIR) / "content" / "catalog", registry)));
    auto op = world.LoadSceneAsync("face/FaceTracker", engine::LoadSceneMode::Additive);
    // The load is asynchronous and needs frames to advance, so its result is looked at only after
    // two of them.
    runner.RunFrames(2);
    ASSERT_TRUE(op->succeeded()) << op->error();
    adapter = world.FindObjectOfType<FaceTrackingAdapter>();
    ASSERT_TRUE(adapter);
  }
  // Takes the words of a `face` step without the `face` itself. The assertion returns from this
  // helper only, so a refused pose marks the test as failed but its remaining lines still run.
  void Pose(const std::vector<std::string>& words) {
    std::string error;
    ASSERT_TRUE(platform::PoseFace(*face, words, error)) << error;
  }

  // Must stay declared before `world`, which is a reference into it; members are initialised in
  // declaration order.
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<platform::GlRenderer> renderer_;
  std::shared_ptr<platform::SimulatedFaceTracking> face;
  FaceTrackingAdapter* adapter = nullptr;
};

TEST_F(FaceTrackerSceneTest, ThePartsAreWiredAndTheCameraPlaneShowsTheHead) {
  ASSERT_TRUE(adapter->faceCamera && adapter->cameraPlane && adapter->faceUtils &&
              adapter->faceController && adapter->faceMeshController && adapter->faceLight &&
              adapter->faceRoot);
  auto* plane = adapter->cameraPlane->GetComponent<engine::MeshRenderer>();
  ASSERT_TRUE(plane && plane->renderMaterial());
  // Compares the pointers, so the plane has to show the very texture the simulated camera
  // provides, not one that merely looks the same.
  EXPECT_EQ(plane->renderMaterial()->mainTexture().Get(), face->cameraTexture().Get());
  EXPECT_FLOAT_EQ(adapter->faceCamera->fieldOfView, face->cameraFieldOfView());

  // The screen's middle is the face's skin (warm: more red than blue), not the clear colour.
  runner.RunFrame();
  engine::Bitmap screen;
  ASSERT_TRUE(world.Global<engine::RenderSystem>().ReadScreen(screen));
  const engine::Rgba8 middle = screen.At(90, 150);
  EXPECT_GT(middle.r, 180);
  // The red level alone would also pass for a pale grey: (200, 200, 200) clears 180 but fails
  // here, since 200 is not above 240.
  EXPECT_GT(middle.r, middle.b + 40);
}

TEST_F(FaceTrackerSceneTest, ScriptedExpressionsReachTheUtilitiesAndTheMouthTracker) {
  BFaceUtilities& utils = *adapter->faceUtils;
  auto& mouth = adapter->sceneObject().AddComponent<japan::MouthTracking>();
  runner.RunFrame();
  mouth.Init();
  int opened = 0;
  // The event is static and outlives the test, while the handler refers to the local `opened`;
  // hence the removal by token at the end.
  const auto token = japan::MouthTracking::OnMouthOpen.Add([&] { ++opened; });

  // A slightly parted mouth is under the threshold; 0.7 is well past it, every frame.
  Pose({"jawOpen", "0.03"});
  runner.RunFrames(2);
  EXPECT_EQ(opened, 0);
  Pose({"jawOpen", "0.7"});
  // Poses add up: the smile leaves the jaw at 0.7, as the two coefficients checked below show.
  Pose({"smile", "1"});
  runner.RunFrames(3);
  EXPECT_EQ(opened, 3);
  EXPECT_FLOAT_EQ(utils.getExpressionCoefficient(expressions::JawOpen), 0.7f);
  EXPECT_FLOAT_EQ(utils.getExpressionCoefficient(expressions::MouthSmileLeft), 1.0f);
  EXPECT_TRUE(utils.getIsSmiling());
  EXPECT_TRUE(adapter->faceController->tracking());

  Pose({"lost"});
  opened = 0;
  runner.RunFrames(2);
  EXPECT_EQ(opened, 0);
  EXPECT_FALSE(utils.getIsSmiling());
  // Losing the face puts the coefficient back to exactly zero rather than leaving the last 0.7 in
  // place.
  EXPECT_EQ(utils.getExpressionCoefficient(expressions::JawOpen), 0.0f);
  EXPECT_FALSE(adapter->faceController->tracking());
  japan::MouthTracking::OnMouthOpen.Remove(token);
}

TEST(FaceScriptTest, FaceStepsPoseTheSimulatedFaceAndABadOneStopsTheScript) {
  const auto run = RunSession(NewDataDir(),
                              "wait-log \"[Face] a face came into view\"\n"
                              "face smile 1\nface jawOpen 0.7\nface turn -20\nface lost\n"
                              "wait-log \"[Face] the face left the view\"\n"
                              "face found\nface grin 1\n");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_THAT(run.err, ::testing::HasSubstr("line 8 (face): no expression 'grin'"));
  EXPECT_THAT(run.err, ::testing::Not(::testing::HasSubstr("line 7")));
}

}  // namespace
}  // namespace lumora::testing
