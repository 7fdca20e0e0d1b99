/*
 * Draws quads through SpriteBatch into a render target and checks the pixels read back, against a
 * golden image or at chosen points. Each test binds its target, wraps its Draw calls in Begin and
 * End, and after End reads the pixels, the draw call count or both. Quads are placed in a pixel
 * space whose y grows upward, while bitmap rows count down from the top, so a point at height y is
 * found in row height - 1 - y.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "gl_fixture.h"
#include "golden.h"
#include "platform/render/gpu_texture.h"
#include "platform/render/sprite_batch.h"

namespace lumora::platform {
namespace {

using engine::Bitmap;
using engine::Color;
using engine::Rgba8;
using engine::Vector2;
using testing::GlTest;
using testing::MatchesGolden;

class SpriteBatchTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    std::string error;
    batch_ = SpriteBatch::Create(&error);
    ASSERT_TRUE(batch_) << error;
  }
  std::unique_ptr<SpriteBatch> batch_;
};

// A 2x2 sheet of coloured cells with white borders, drawn from its cells.
Bitmap SpriteSheet() {
  const Rgba8 cells[2][2] = {{{230, 60, 60, 255}, {60, 200, 80, 255}},
                             {{60, 90, 230, 255}, {240, 200, 40, 255}}};
  Bitmap sheet(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      // The border is three pixels wide on each side of a 32-pixel cell, at 0 to 2 and 29 to 31,
      // so neighbouring cells meet in a white band of six. The dot spans 12 to 20 and never
      // touches the border.
      const bool border = x % 32 < 3 || x % 32 > 28 || y % 32 < 3 || y % 32 > 28;
      const bool dot = std::abs(x % 32 - 16) < 5 && std::abs(y % 32 - 16) < 5;
      sheet.At(x, y) = border ? Rgba8{255, 255, 255, 255}
                       : dot  ? Rgba8{20, 20, 20, 255}
                              : cells[y / 32][x / 32];
    }
  }
  return sheet;
}

TEST_F(SpriteBatchTest, QuadSceneMatchesGolden) {
  const GpuTexture sheet(SpriteSheet());
  RenderTarget target = MakeTarget(256, 256);
  target.Bind();
  ClearBoundTarget(Color{0.10f, 0.12f, 0.20f, 1.0f}, false);
  batch_->Begin(engine::Matrix4x4::PixelSpace(256, 256));

  SpriteQuad red = SpriteQuad::Rect(16, 176, 64, 64);
  red.color = {0.9f, 0.2f, 0.2f, 1};
  batch_->Draw(red, nullptr);
  SpriteQuad translucent = SpriteQuad::Rect(48, 144, 64, 64);  // overlaps red at half alpha
  translucent.color = {0.2f, 0.4f, 1.0f, 0.5f};
  batch_->Draw(translucent, nullptr);

  batch_->Draw(SpriteQuad::Rect(136, 160, 96, 80), &sheet);  // whole sheet, stretched
  SpriteQuad cell = SpriteQuad::Rect(136, 88, 48, 48);       // bottom-right cell only
  // v runs upward from the bottom of the sheet, so its lower half holds the bitmap's rows 32 to 63
  // and this cell is cells[1][1].
  cell.uvMin = {0.5f, 0.0f};
  cell.uvMax = {1.0f, 0.5f};
  batch_->Draw(cell, &sheet);
  SpriteQuad tinted = SpriteQuad::Rect(192, 88, 48, 48);  // top-left cell, tinted and faded
  tinted.uvMin = {0.0f, 0.5f};
  tinted.uvMax = {0.5f, 1.0f};
  tinted.color = {0.5f, 1.0f, 1.0f, 0.6f};
  batch_->Draw(tinted, &sheet);

  SpriteQuad turned;  // 30 degrees about its centre
  const Vector2 centre{64, 96};
  // Half the side is 28, so c is about 24.25 and s is 14. The corners are (±28, ±28) turned
  // counterclockwise, starting at the bottom left and going on by the top left: the first lies
  // (-10.25, -38.25) from the centre, which is (53.75, 57.75) in the target.
  const float c = std::cos(0.5236f) * 28, s = std::sin(0.5236f) * 28;
  turned.corners = {{centre + Vector2{-c + s, -s - c}, centre + Vector2{-c - s, -s + c},
                     centre + Vector2{c - s, s + c}, centre + Vector2{c + s, s - c}}};
  turned.color = {1.0f, 0.8f, 0.2f, 1};
  batch_->Draw(turned, nullptr);

  SpriteQuad bar = SpriteQuad::Rect(16, 24, 112, 20);  // a progress bar at 40%
  bar.color = {0.3f, 0.3f, 0.3f, 1};
  batch_->Draw(bar, nullptr);
  bar.color = {0.3f, 0.9f, 0.5f, 1};
  bar.fill = {FillMethod::Horizontal, 0.4f, 0, true};
  batch_->Draw(bar, nullptr);

  SpriteQuad ring = SpriteQuad::Rect(160, 16, 56, 56);  // a radial fill at 70% from the top
  ring.color = {1.0f, 0.5f, 0.9f, 1};
  // 70% is 252 degrees clockwise from origin 2, the top, which leaves a 108-degree wedge open at
  // the upper left.
  ring.fill = {FillMethod::Radial360, 0.7f, 2, true};
  batch_->Draw(ring, &sheet);

  batch_->End();
  EXPECT_TRUE(MatchesGolden(target.ReadPixels(), "quad_scene"));
}

TEST_F(SpriteBatchTest, FillsCoverTheExpectedSide) {
  struct Case {
    QuadFill fill;
    Vector2 inside, outside;  // sample points in the 100x100 quad
  };
  // With 0.3 from origin 1 the horizontal fill covers x from 70 to 100, so 90 is lit and 50 stays
  // black. For the radial fill origin 0 is the bottom, from where clockwise runs to the left.
  const Case cases[] = {
      {{FillMethod::Horizontal, 0.3f, 0, true}, {10, 50}, {50, 50}},
      {{FillMethod::Horizontal, 0.3f, 1, true}, {90, 50}, {50, 50}},
      {{FillMethod::Vertical, 0.3f, 0, true}, {50, 10}, {50, 50}},
      {{FillMethod::Vertical, 0.3f, 1, true}, {50, 90}, {50, 50}},
      // A quarter turn clockwise from the top covers the top-right quarter.
      {{FillMethod::Radial360, 0.25f, 2, true}, {75, 75}, {25, 75}},
      {{FillMethod::Radial360, 0.25f, 2, false}, {25, 75}, {75, 75}},
      {{FillMethod::Radial360, 0.25f, 0, true}, {25, 25}, {75, 25}},
  };
  RenderTarget target = MakeTarget(100, 100);
  for (const Case& c : cases) {
    target.Bind();
    // Clearing for every case keeps a pixel lit by the previous fill from passing as this one's.
    ClearBoundTarget(Color::Black(), false);
    batch_->Begin(engine::Matrix4x4::PixelSpace(100, 100));
    SpriteQuad quad = SpriteQuad::Rect(0, 0, 100, 100);
    quad.fill = c.fill;
    batch_->Draw(quad, nullptr);
    batch_->End();
    const Bitmap image = target.ReadPixels();
    auto at = [&](Vector2 p) {
      return image.At(static_cast<int>(p.x), 99 - static_cast<int>(p.y));
    };
    SCOPED_TRACE(::testing::Message() << "method " << static_cast<int>(c.fill.method) << " origin "
                                      << c.fill.origin << " clockwise " << c.fill.clockwise);
    EXPECT_EQ(at(c.inside), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(at(c.outside), (Rgba8{0, 0, 0, 255}));
  }
}

TEST_F(SpriteBatchTest, BatchesUntilTheTextureChanges) {
  const std::uint8_t pixel[4] = {255, 255, 255, 255};
  // Equal pixels but two objects: batches must split on which texture is passed, not on what it
  // holds.
  const GpuTexture a(1, 1, pixel), b(1, 1, pixel);
  RenderTarget target = MakeTarget(64, 64);
  target.Bind();
  batch_->Begin(engine::Matrix4x4::PixelSpace(64, 64));
  for (int i = 0; i < 500; ++i) batch_->Draw(SpriteQuad::Rect(i % 60, i % 50, 4, 4), &a);
  batch_->End();
  EXPECT_EQ(batch_->drawCalls(), 1);

  batch_->Begin(engine::Matrix4x4::PixelSpace(64, 64));
  for (int i = 0; i < 6; ++i) batch_->Draw(SpriteQuad::Rect(0, 0, 4, 4), i % 2 ? &a : &b);
  batch_->End();
  EXPECT_EQ(batch_->drawCalls(), 6);

  // Plain colour quads join the open batch whatever its texture.
  batch_->Begin(engine::Matrix4x4::PixelSpace(64, 64));
  for (int i = 0; i < 6; ++i) batch_->Draw(SpriteQuad::Rect(0, 0, 4, 4), i % 2 ? &a : nullptr);
  // b cannot join the batch that holds a, so it opens the second one; the plain quad after it
  // joins that.
  batch_->Draw(SpriteQuad::Rect(0, 0, 4, 4), &b);
  batch_->Draw(SpriteQuad::Rect(0, 0, 4, 4), nullptr);
  batch_->End();
  EXPECT_EQ(batch_->drawCalls(), 2);
}

TEST_F(SpriteBatchTest, PlainQuadsInATexturedBatchIgnoreTheTexture) {
  const std::uint8_t red[4] = {255, 0, 0, 255};
  const GpuTexture texture(1, 1, red);
  RenderTarget target = MakeTarget(2, 1);
  target.Bind();
  ClearBoundTarget(Color::Black(), false);
  batch_->Begin(engine::Matrix4x4::PixelSpace(2, 1));
  batch_->Draw(SpriteQuad::Rect(0, 0, 1, 1), &texture);
  SpriteQuad plain = SpriteQuad::Rect(1, 0, 1, 1);
  // Multiplied by the red texture this green would come out black, so a plain quad that still
  // sampled it would fail the pixel check.
  plain.color = {0, 1, 0, 1};
  batch_->Draw(plain, nullptr);
  batch_->End();
  EXPECT_EQ(batch_->drawCalls(), 1);
  const Bitmap image = target.ReadPixels();
  EXPECT_EQ(image.At(0, 0), (Rgba8{255, 0, 0, 255}));
  EXPECT_EQ(image.At(1, 0), (Rgba8{0, 255, 0, 255}));
}

TEST_F(SpriteBatchTest, SplitsBatchesLargerThanSixteenBitIndices) {
  RenderTarget target = MakeTarget(16, 16);
  target.Bind();
  ClearBoundTarget(Color::Black(), false);
  batch_->Begin(engine::Matrix4x4::PixelSpace(16, 16));
  // 20000 quads are 80000 vertices; the last one must still land on its own pixel.
  for (int i = 0; i < 20000; ++i) {
    SpriteQuad quad = SpriteQuad::Rect(0, 0, 1, 1);
    // Sixteen bits address 65536 vertices, or 16384 quads, which leaves 3616 quads for a second
    // batch. The last quad starts at vertex 79996; cut to sixteen bits that is 14460, a vertex of
    // a white quad in the opposite corner, and the green pixel would be missing.
    if (i == 19999) {
      quad = SpriteQuad::Rect(15, 15, 1, 1);
      quad.color = {0, 1, 0, 1};
    }
    batch_->Draw(quad, nullptr);
  }
  batch_->End();
  EXPECT_EQ(batch_->drawCalls(), 2);
  const Bitmap image = target.ReadPixels();
  EXPECT_EQ(image.At(15, 0), (Rgba8{0, 255, 0, 255}));
  EXPECT_EQ(image.At(0, 15), (Rgba8{255, 255, 255, 255}));
}

}  // namespace
}  // namespace lumora::platform
