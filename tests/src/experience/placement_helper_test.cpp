/*
 * Checks how a door preview is placed on a scripted AR floor, along with two small AR helpers. For
 * placement, the fixture sets a camera pose and runs a frame; the helper casts a ray at the floor,
 * judges the distance, then moves and colours the preview. The tests compare the helper's flag,
 * its pose and the preview's colour, which have to agree.
 */
#include "src/experience/placement_helper.h"

#include <gtest/gtest.h>

#include "engine/ar/ar_session_origin.h"
#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/services/scripted_ar.h"
#include "src/experience/ar_helper.h"
#include "src/experience/ar_plane_utils.h"
#include "src/experience/auto_hide_if_no_ar.h"

namespace lumora {
namespace {

using engine::Pose;
using engine::Quaternion;
using engine::Vector3;

// A plane scene with a 4 m floor, its AR camera, and a helper aiming a preview marker.
class PlacementTest : public ::testing::Test {
 protected:
  PlacementTest() {
    engine::ProvideService<engine::ARService>(world, ar);
    engine::PumpAR(world, *ar);
    engine::ARPlane floor;
    floor.id = 1;
    // A square from -2 to 2 on both axes, centred under the camera, so the aimed points used here
    // lie well inside it.
    floor.boundary = {{-2, -2}, {-2, 2}, {2, 2}, {2, -2}};
    ar->AddPlane(floor);
    auto& root = world.CreateObject("AR");
    origin = &root.AddComponent<engine::ARSessionOrigin>();
    origin->camera = &world.CreateObject("AR Camera", &root).AddComponent<engine::Camera>();
    auto& raycasts = root.AddComponent<engine::ARRaycastManager>();
    helper = &world.CreateObject("Placement").AddComponent<PlacementHelper>();
    runner.RunFrame();  // the helper's Start resets it
    preview = &world.CreateObject("Preview").AddComponent<DoorPlacementPreview>();
    preview->doorPreviewMaterial = &material;
    // Wired only after the frame above, because Reset drops the raycast manager and destroys the
    // preview; set earlier, both would be gone.
    helper->previewObject = preview;
    helper->arRaycastManager = &raycasts;
    helper->camera = origin->camera;
  }

  // The camera at `height`, turned `yaw` and looking `pitch` degrees down; one frame runs.
  void Aim(float height, float yaw, float pitch) {
    // Positive pitch turns the view down, so 90 looks straight at the floor and -20 looks above
    // the horizon.
    ar->SetCameraPose({{0, height, 0}, Quaternion::Euler(pitch, yaw, 0)});
    runner.RunFrame();
  }
  // Reads the colour back from the material that the preview paints, so it tests what the user
  // would see, not the helper's flag.
  bool showsGood() const { return material.GetColor("_Color") == preview->goodColor; }

  engine::FrameRunner runner;
  engine::World& world = runner.world();
  std::shared_ptr<engine::ScriptedAR> ar = std::make_shared<engine::ScriptedAR>();
  engine::Material material;
  engine::ARSessionOrigin* origin = nullptr;
  PlacementHelper* helper = nullptr;
  DoorPlacementPreview* preview = nullptr;
};

TEST_F(PlacementTest, OnlyHitsStrictlyInsideTheDistanceBandAreSafe) {
  Aim(1.0f, 0, 90);  // straight down
  struct Case {
    float distance;
    bool safe;
  } cases[] = {{0.5f, false}, {1.0f, false}, {1.01f, true}, {1.25f, true},
               {1.49f, true}, {1.5f, false}, {2.0f, false}};
  const Vector3 eye = origin->camera->transform().position();
  for (const Case& c : cases) {
    // Calls the check with a made-up hit instead of a ray, which gives exact distances: both 1.0
    // and 1.5 are refused, and 1.01 and 1.49 pass.
    helper->CheckHit({eye - Vector3{0, c.distance, 0}, Quaternion::Identity()});
    EXPECT_EQ(helper->safeToPlace, c.safe) << c.distance;
    EXPECT_EQ(showsGood(), c.safe) << c.distance;
  }
}

TEST_F(PlacementTest, ThePreviewFollowsTheAimedFloorAndFacesTheCamera) {
  // 1.2 m up, 45 degrees down: the floor 1.2 m ahead, 1.7 m away — too far.
  Aim(1.2f, 30, 45);
  // The distance is measured along the line of sight: 1.2 / sin 45° = 1.70, over the limit of 1.5,
  // while 60° gives 1.2 / sin 60° = 1.39.
  EXPECT_FALSE(helper->safeToPlace);
  EXPECT_FALSE(showsGood());
  // 60 degrees down: 1.39 m away.
  Aim(1.2f, 30, 60);
  ASSERT_TRUE(helper->safeToPlace);
  EXPECT_TRUE(showsGood());
  const engine::Transform& marker = preview->transform();
  EXPECT_NEAR(marker.position().y, 0, 1e-5);
  EXPECT_NEAR(Vector3::Distance(marker.position(), helper->currentPose.position), 0, 1e-5);
  // The camera's yaw is 30, so facing back towards it is 30 - 180 = -150; the camera's pitch is
  // left out and the marker stays upright.
  EXPECT_LT(Quaternion::Angle(marker.rotation(), Quaternion::Euler(0, -150, 0)), 0.05f);

  // Looking up at nothing: bad, and the last good pose stays.
  const Pose last = helper->currentPose;
  Aim(1.2f, 30, -20);
  EXPECT_FALSE(helper->safeToPlace);
  EXPECT_FALSE(showsGood());
  // currentPose is not cleared on a miss, so code that uses it must check safeToPlace first.
  EXPECT_EQ(helper->currentPose, last);
}

TEST_F(PlacementTest, ResetAndDisposeTakeThePreviewAway) {
  Aim(1.2f, 0, 60);
  ASSERT_TRUE(helper->safeToPlace);
  // Reset also lets go of its references, so a helper needs its raycast manager and preview
  // assigned again before further use.
  helper->Reset();
  EXPECT_FALSE(helper->safeToPlace);
  EXPECT_FALSE(helper->arRaycastManager);
  runner.RunFrame();
  EXPECT_EQ(world.FindObject("Preview"), nullptr);

  auto& next = world.CreateObject("Preview 2").AddComponent<DoorPlacementPreview>();
  helper->previewObject = &next;
  world.Destroy(helper->sceneObject());
  runner.RunFrame();
  EXPECT_EQ(world.FindObject("Preview 2"), nullptr);  // destroyed with the helper
}

TEST(ARPlaneUtilsTest, WindingNumberAndCrossDirection) {
  // The corners run clockwise with y up, and that direction counts as +1 for a point inside;
  // outside, the turns cancel to 0.
  const std::vector<engine::Vector2> square = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  EXPECT_EQ(ARPlaneUtils::WindingNumber({0.5f, 0.5f}, square), 1);
  EXPECT_EQ(ARPlaneUtils::WindingNumber({2, 0.5f}, square), 0);
  // First x times second y minus first y times second x: 14 - 15 = -1, so swapping the arguments
  // flips the sign.
  EXPECT_FLOAT_EQ(ARPlaneUtils::GetCrossDirection({2, 3}, {5, 7}), 2 * 7 - 3 * 5);
}

TEST(AutoHideIfNoARTest, HidesItsObjectOnlyWithoutAR) {
  for (bool capable : {true, false}) {
    engine::FrameRunner runner;
    // Set before the component is added, since the object is already hidden when AddComponent
    // returns, with no frame run. Each pass gets its own world.
    ARHelper::Of(runner.world()).isARCapable = capable;
    auto& object = runner.world().CreateObject("AR only");
    object.AddComponent<AutoHideIfNoAR>();
    EXPECT_EQ(object.activeSelf(), capable);
  }
}

}  // namespace
}  // namespace lumora
