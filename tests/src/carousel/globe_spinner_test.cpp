#include <gtest/gtest.h>

#include "engine/core/asset_database.h"
#include "engine/core/frame_runner.h"
#include "src/carousel/globe_spinner.h"

namespace lumora {
namespace {

TEST(GlobeSpinnerTest, FlipsThroughItsFramesAtItsRateAndWaitsWithoutAny) {
  engine::FrameRunner runner;  // 60 frames a second
  engine::World& world = runner.world();
  engine::SceneObject& o = world.CreateObject("spinner");
  auto& image = o.AddComponent<engine::Image>();
  auto& spinner = o.AddComponent<GlobeSpinner>();
  spinner.image = &image;
  spinner.fps = 20;
  runner.RunFrames(30);  // no frames: nothing to show, no division by zero
  EXPECT_EQ(spinner.curFrame, 0);
  EXPECT_FALSE(image.sprite);

  for (int i = 0; i < 3; ++i) spinner.frames.emplace_back(&world.assets().Create<engine::Sprite>());
  runner.RunFrames(60);  // one second: twenty steps around three frames
  EXPECT_EQ(spinner.curFrame, 20 % 3);
  EXPECT_EQ(image.sprite.Get(), spinner.frames[20 % 3].Get());
}

}  // namespace
}  // namespace lumora
