/*
 * Follows one image as it passes from a playing video to a photo, with a fake decoder behind the
 * player. The panel, the player and the image sit on one object and are wired by hand before the
 * first frame.
 */
#include "src/capture/media_preview_panel.h"

#include <gtest/gtest.h>

#include "engine/core/frame_runner.h"
#include "engine/core/services.h"
#include "engine/ui/graphic.h"
#include "support/fake_video.h"

namespace lumora {
namespace {

// A recorded video plays in the preview in a loop; a photo previewed after it stops it.
TEST(MediaPreviewPanelTest, AVideoPlaysOverItsPosterAndAPhotoAfterItStopsIt) {
  engine::FrameRunner runner;
  engine::World& world = runner.world();
  auto videos = std::make_shared<testing::FakeVideoDecoding>();
  // The clip is 4x2 pixels with 90 frames at 30 per second, so it lasts 3 seconds.
  videos->Add("/data/clip.mp4", 4, 2, 30, 90);
  engine::ProvideService<engine::VideoDecoding>(world, videos);
  engine::SceneObject& object = world.CreateObject("preview");
  auto& image = object.AddComponent<engine::RawImage>();
  auto& player = object.AddComponent<engine::VideoPlayer>();
  auto& panel = object.AddComponent<MediaPreviewPanel>();
  panel.image = &image;
  panel.videoPlayer = &player;
  runner.RunFrame();

  panel.SetPreviewVideo("/data/clip.mp4", std::make_unique<engine::Texture>(engine::Bitmap(4, 2)));
  runner.RunFrames(10);
  EXPECT_TRUE(player.isPlaying());
  ASSERT_NE(player.texture(), nullptr);
  // After some frames the image has to show the player's own texture and no longer the poster
  // passed in above.
  EXPECT_EQ(image.texture.Get(), player.texture());
  EXPECT_TRUE(player.isLooping);

  panel.SetPreviewImage("/data/photo.png");
  EXPECT_FALSE(player.isPlaying());
  // The player must also let go of its target, or a later video frame could replace the photo.
  EXPECT_FALSE(player.targetImage);
}

}  // namespace
}  // namespace lumora
