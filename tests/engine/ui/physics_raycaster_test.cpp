/*
 * Puts a collider behind a small UI image and checks which of them a touch reaches. Both carry a
 * PointerRecorder that writes to the same log, so one comparison shows who got the events and that
 * the other got none. The taps differ mainly in x: the middle of the screen is on the image, x 560
 * is on the box beside it and x 900 is on neither.
 */
#include <gmock/gmock.h>

#include "engine/physics/box_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/physics_raycaster.h"
#include "ui_fixture.h"

namespace lumora::engine::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A camera 10 in front of a 2 x 2 x 2 box, which covers about x 413..587 of the 1000 px
// screen, and a small UI image over the middle of it.
class PhysicsRaycasterTest : public UiTest {
 protected:
  // The image covers 470..530 on both axes, which leaves a strip of the box visible on each side
  // for the tests that want the collider alone.
  PhysicsRaycasterTest() {
    SceneObject& cam = world.CreateObject("Camera");
    cam.transform().SetPosition({0, 0, -10});
    cam.AddComponent<Camera>();
    raycaster = &cam.AddComponent<PhysicsRaycaster>();
    SceneObject& box = world.CreateObject("box");
    box.AddComponent<BoxCollider>().size = {2, 2, 2};
    box.AddComponent<PointerRecorder>(log);
    AddImage("button", {500, 500}, {60, 60}).sceneObject().AddComponent<PointerRecorder>(log);
    runner.RunFrame();
  }
  // Owned by the camera object; kept here so that tests can change its mask or disable it.
  PhysicsRaycaster* raycaster = nullptr;
};

// Both objects lie under this point, so any "box" entry would mean that the touch went through the
// UI.
TEST_F(PhysicsRaycasterTest, ATouchOnTheUiNeverReachesTheColliderBehind) {
  Tap({500, 500});
  EXPECT_THAT(log, ElementsAre("button.down", "button.up", "button.click"));
}

TEST_F(PhysicsRaycasterTest, AColliderAloneTakesDownUpAndClick) {
  Tap({560, 500});
  EXPECT_THAT(log, ElementsAre("box.down", "box.up", "box.click"));
  const RaycastResult hit = events.PointerRaycast({560, 500});
  EXPECT_EQ(hit.object->name(), "box");
  // The box reaches 1 unit from its centre, so the face towards the camera at z -10 is at z -1 and
  // its normal points back along -z.
  EXPECT_NEAR(hit.worldPosition.z, -1.0f, 1e-3f);
  EXPECT_NEAR(hit.worldNormal.z, -1.0f, 1e-3f);
  EXPECT_FALSE(events.IsPointerOverUI(0));  // a scene hit is not UI
  log.clear();
  Tap({900, 500});  // nothing there
  EXPECT_THAT(log, IsEmpty());
}

// The first move starts the drag with 580 - 560 = 20. The second, 700 - 580 = 120, ends beyond the
// box's edge near 587 and is still delivered to it, but the release there makes no click.
TEST_F(PhysicsRaycasterTest, DragOnAColliderCarriesTheDelta) {
  input.TouchDown(1, {560, 480});
  runner.RunFrame();
  input.TouchMove(1, {580, 480});
  runner.RunFrame();
  input.TouchMove(1, {700, 480});  // off the box: the drag stays with it
  runner.RunFrame();
  input.TouchUp(1);
  runner.RunFrames(2);
  EXPECT_THAT(log, ElementsAre("box.down", "box.begin", "box.drag 20", "box.drag 120", "box.up",
                               "box.end"));
}

TEST_F(PhysicsRaycasterTest, MaskedLayersAndDisabledRaycastersLetPointersThrough) {
  world.FindObject("box")->SetLayer(5);
  // Clears only the bit of layer 5, the one the box was just moved to, so the raycaster still sees
  // the other layers.
  raycaster->eventMask = ~(1u << 5);
  Tap({560, 500});
  EXPECT_THAT(log, IsEmpty());
  raycaster->eventMask = ~0u;
  raycaster->SetEnabled(false);
  Tap({560, 500});
  EXPECT_THAT(log, IsEmpty());
  raycaster->SetEnabled(true);
  // Shows that the box can still be hit, so the silence before came from the mask and the disabled
  // raycaster.
  Tap({560, 500});
  EXPECT_THAT(log, ElementsAre("box.down", "box.up", "box.click"));
}

}  // namespace
}  // namespace lumora::engine::testing
