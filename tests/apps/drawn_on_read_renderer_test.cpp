#include "apps/lumora/drawn_on_read_renderer.h"

#include <gtest/gtest.h>

#include "engine/core/frame_runner.h"
#include "engine/render/render_system.h"

namespace lumora::desktop {
namespace {

// Counts the frames it is asked to draw; its screen can be read once one was.
class CountingRenderer final : public engine::Renderer {
 public:
  int drawn = 0;
  void RenderFrame(engine::RenderSystem&) override { ++drawn; }
  bool RenderCamera(engine::RenderSystem&, engine::Camera&) override { return true; }
  bool ReadPixels(const engine::RenderTexture&, engine::Bitmap&) override { return true; }
  bool ReadScreen(engine::Bitmap& out) override {
    out = engine::Bitmap(1, 1);
    return drawn > 0;
  }
};

TEST(DrawnOnReadRendererTest, DrawsTheLastFrameOnlyWhenTheScreenIsRead) {
  engine::FrameRunner runner;
  auto counting = std::make_shared<CountingRenderer>();
  engine::AttachRenderer(runner.world(), std::make_shared<DrawnOnReadRenderer>(counting));
  engine::Bitmap screen;
  // Before any frame there is nothing to draw.
  EXPECT_FALSE(runner.world().Global<engine::RenderSystem>().ReadScreen(screen));
  runner.RunFrames(30);
  EXPECT_EQ(counting->drawn, 0);
  ASSERT_TRUE(runner.world().Global<engine::RenderSystem>().ReadScreen(screen));
  EXPECT_EQ(counting->drawn, 1);
  // Read again with no frame between: the same picture, not drawn again.
  ASSERT_TRUE(runner.world().Global<engine::RenderSystem>().ReadScreen(screen));
  EXPECT_EQ(counting->drawn, 1);
  runner.RunFrame();
  ASSERT_TRUE(runner.world().Global<engine::RenderSystem>().ReadScreen(screen));
  EXPECT_EQ(counting->drawn, 2);
}

}  // namespace
}  // namespace lumora::desktop
