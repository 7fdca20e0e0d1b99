/*
 * Checks what arrives in an offscreen target after clears and sprite draws, above all which way up
 * it is. Drawing uses pixel coordinates that start at the bottom left, while bitmaps start at the
 * top left, so most pictures here are asymmetric and a missing or doubled flip shows. Draws go
 * between the batch's Begin and End, and pixels are read after End.
 */
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "platform/render/gpu_texture.h"
#include "platform/render/sprite_batch.h"

namespace lumora::platform {
namespace {

using engine::Bitmap;
using engine::Color;
using engine::Rgba8;
using testing::GlTest;

class RenderTargetTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    std::string error;
    batch_ = SpriteBatch::Create(&error);
    ASSERT_TRUE(batch_) << error;
  }
  std::unique_ptr<SpriteBatch> batch_;
};

TEST_F(RenderTargetTest, ClearColourReadsBackExactly) {
  RenderTarget target = MakeTarget(8, 4);
  target.Bind();
  ClearBoundTarget(Color{1.0f, 0.5f, 0.0f, 1.0f}, false);
  const Bitmap image = target.ReadPixels();
  ASSERT_EQ(image.width(), 8);
  ASSERT_EQ(image.height(), 4);
  // 0.5 * 255 is 127.5, which is expected to round up to 128. Opposite corners are sampled to show
  // that the clear reached the whole target.
  EXPECT_EQ(image.At(0, 0), (Rgba8{255, 128, 0, 255}));
  EXPECT_EQ(image.At(7, 3), (Rgba8{255, 128, 0, 255}));
}

TEST_F(RenderTargetTest, PixelSpaceIsBottomUpAndReadBackIsTopDown) {
  RenderTarget target = MakeTarget(4, 4);
  target.Bind();
  ClearBoundTarget(Color::Black(), false);
  batch_->Begin(engine::Matrix4x4::PixelSpace(4, 4));
  SpriteQuad quad = SpriteQuad::Rect(0, 0, 1, 1);  // the bottom-left pixel
  quad.color = {1, 0, 0, 1};
  batch_->Draw(quad, nullptr);
  batch_->End();
  const Bitmap image = target.ReadPixels();
  EXPECT_EQ(image.At(0, 3), (Rgba8{255, 0, 0, 255}));  // last row of the file is the bottom
  // This pixel would be red if the rows were not flipped on reading; (3, 3) would be if the
  // columns were mirrored.
  EXPECT_EQ(image.At(0, 0), (Rgba8{0, 0, 0, 255}));
  EXPECT_EQ(image.At(3, 3), (Rgba8{0, 0, 0, 255}));
}

TEST_F(RenderTargetTest, ImageTexturesKeepTheirTopRowAtTheTop) {
  Bitmap picture(2, 2);
  picture.At(0, 0) = picture.At(1, 0) = {255, 0, 0, 255};  // top row red
  picture.At(0, 1) = picture.At(1, 1) = {0, 0, 255, 255};  // bottom row blue
  // Nearest filtering and one texel per pixel leave no blending between the rows, so the read-back
  // can be compared exactly.
  const GpuTexture texture(picture, {TextureFilter::Nearest, TextureWrap::Clamp});
  RenderTarget target = MakeTarget(2, 2);
  target.Bind();
  ClearBoundTarget(Color::Black(), false);
  batch_->Begin(engine::Matrix4x4::PixelSpace(2, 2));
  batch_->Draw(SpriteQuad::Rect(0, 0, 2, 2), &texture);
  batch_->End();
  EXPECT_EQ(target.ReadPixels(), picture);
}

TEST_F(RenderTargetTest, ReadingIntoAPictureReusesItOnlyWhenItFits) {
  RenderTarget target = MakeTarget(2, 2);
  target.Bind();
  ClearBoundTarget(Color{0, 1, 0, 1}, false);
  const Bitmap green(2, 2, {0, 255, 0, 255});
  // A picture moved from keeps its size but not its pixels.
  Bitmap movedFrom(2, 2);
  Bitmap taken = std::move(movedFrom);
  Bitmap stale(2, 2, {9, 9, 9, 9});
  // These three have the right size but differ in what they hold: old pixels to overwrite, no
  // pixels after the move, and storage taken over by the move. A size check alone would take the
  // moved-from one for usable. The 5x3 picture further down has the wrong size and must end up
  // 2x2.
  for (Bitmap* into : {&stale, &movedFrom, &taken}) {
    target.ReadPixels(*into);
    EXPECT_EQ(*into, green);
  }
  Bitmap other(5, 3);
  target.ReadPixels(other);
  EXPECT_EQ(other, green);
}

TEST_F(RenderTargetTest, RenderTargetTextureCanBeDrawnAgain) {
  RenderTarget first = MakeTarget(2, 2);
  first.Bind();
  ClearBoundTarget(Color::Black(), false);
  batch_->Begin(engine::Matrix4x4::PixelSpace(2, 2));
  // Just the upper row is green, so a target sampled upside down would not match.
  SpriteQuad top = SpriteQuad::Rect(0, 1, 2, 1);
  top.color = {0, 1, 0, 1};
  batch_->Draw(top, nullptr);
  batch_->End();

  RenderTarget second = MakeTarget(2, 2);
  second.Bind();
  // The second target is not cleared, because the quad below covers all of its pixels.
  batch_->Begin(engine::Matrix4x4::PixelSpace(2, 2));
  batch_->Draw(SpriteQuad::Rect(0, 0, 2, 2), &first.colorTexture());
  batch_->End();
  EXPECT_EQ(second.ReadPixels(), first.ReadPixels());
}

TEST_F(RenderTargetTest, RefusesSizesOutsideTheDeviceLimits) {
  // Zero, negative and far too wide (1 << 20 is 1048576 pixels) must all be refused with the same
  // kind of message.
  for (auto [w, h] : {std::pair{0, 10}, std::pair{10, -1}, std::pair{1 << 20, 4}}) {
    std::string error;
    EXPECT_FALSE(RenderTarget::Create(w, h, true, &error)) << w << "x" << h;
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace lumora::platform
