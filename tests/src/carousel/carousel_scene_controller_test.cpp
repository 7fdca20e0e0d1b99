/*
 * Checks when opening the carousel scene brings up the permissions pop-over: on an AR-capable
 * device that lacks the camera, the microphone or both. Each case sets the device state, creates a
 * scene object with the controller, runs frames, reads whether the pop-over became active and
 * destroys the scene again, so one world serves the whole table.
 */
#include "src/carousel/carousel_scene_controller.h"

#include <gtest/gtest.h>

#include "src/experience/ar_helper.h"
#include "tests/src/ui/screens_fixture.h"

namespace lumora {
namespace {

using engine::DevicePermission;

// The carousel scene opening over the shell: whether it offers the permissions pop-over.
class CarouselSceneControllerTest : public ::testing::Test, public testing::ScreensFixture {
 protected:
  CarouselSceneControllerTest() {
    popOver = &world.CreateObject("popover", registry);
    view->PermissionsPopOver = popOver;
    data->permissions = permissions;
    Start();
  }
  bool PopOverOffered(bool ar, bool camera, bool microphone) {
    ARHelper::Of(world).isARCapable = ar;
    device->granted[static_cast<int>(DevicePermission::Camera)] = camera;
    device->granted[static_cast<int>(DevicePermission::Microphone)] = microphone;
    // An earlier case may have left it active, which would read as an offer here.
    popOver->SetActive(false);
    engine::SceneObject& scene = world.CreateObject("carousel");
    scene.AddComponent<CarouselSceneController>();
    runner.RunFrames(2);
    const bool offered = popOver->activeSelf();
    // Removed, with a frame to finish, so that this controller can't act on the next case's
    // pop-over.
    world.Destroy(scene);
    runner.RunFrame();
    return offered;
  }
  engine::SceneObject* popOver = nullptr;
};

TEST_F(CarouselSceneControllerTest, AnARDeviceWithoutCameraOrMicrophoneIsOfferedThePermissions) {
  struct Case {
    bool ar, camera, microphone, offered;
  };
  // The last row lacks both permissions and still expects no offer, since without AR they don't
  // matter.
  const Case cases[] = {{true, false, false, true},
                        {true, true, false, true},
                        {true, false, true, true},
                        {true, true, true, false},
                        {false, false, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(PopOverOffered(c.ar, c.camera, c.microphone), c.offered)
        << "ar " << c.ar << " camera " << c.camera << " microphone " << c.microphone;
  }
}

}  // namespace
}  // namespace lumora
