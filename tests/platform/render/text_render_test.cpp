/*
 * Lays out text with the system fonts, draws its glyphs through a SpriteBatch and checks the
 * picture, and also asks the atlas for single glyphs to see how it pages them. Lookup or
 * LayoutText names a glyph by face and index; the GlyphAtlas then places its picture in the
 * AtlasPages and returns the page and uv. Each test declares its pages before the atlas that
 * refers to them, so the atlas is destroyed first.
 */
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "golden.h"
#include "platform/render/glyph_atlas.h"
#include "platform/render/sprite_batch.h"
#include "platform/render/text_draw.h"
#include "platform/render/text_layout.h"

namespace lumora::platform {
namespace {

using engine::Color;
using testing::GlTest;
using testing::MatchesGolden;

class TextRenderTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    std::string error;
    batch_ = SpriteBatch::Create(&error);
    ASSERT_TRUE(batch_) << error;
    fonts_ = FontLibrary::Create(&error);
    ASSERT_TRUE(fonts_) << error;
    ASSERT_TRUE(fonts_->AddSystemFonts(&error)) << error;
  }

  void Draw(GlyphAtlas& atlas, std::string_view text, TextStyle style, float x, float y, float w,
            float h, Color color) {
    const TextLayout layout = LayoutText(*fonts_, text, style, w, h);
    // The box stays upright and unscaled: its origin goes to (x, y) and its axes map one to one to
    // the target's.
    DrawText(*batch_, atlas, layout, BoxToTarget{{x, y}, {1, 0}, {0, 1}}, color);
  }

  std::unique_ptr<SpriteBatch> batch_;
  std::unique_ptr<FontLibrary> fonts_;
};

TEST_F(TextRenderTest, FourScriptsMatchGolden) {
  AtlasPages pages(512);
  GlyphAtlas atlas(*fonts_, pages);
  RenderTarget target = MakeTarget(480, 360);
  target.Bind();
  ClearBoundTarget(Color{0.96f, 0.94f, 0.90f, 1.0f}, false);
  batch_->Begin(engine::Matrix4x4::PixelSpace(480, 360));
  const Color ink{0.10f, 0.10f, 0.15f, 1.0f};
  TextStyle style;
  style.pixelSize = 30;
  style.language = "en";
  Draw(atlas, "Lumora: Café, naïve, Ünïcode", style, 16, 300, 448, 48, ink);
  style.language = "ja";
  Draw(atlas, "こんにちは、世界！日本語", style, 16, 250, 448, 48, ink);
  style.language = "ko";
  Draw(atlas, "안녕하세요, 세계! 한국어 글자", style, 16, 200, 448, 48, ink);
  style.language = "zh-Hans";
  Draw(atlas, "你好，世界！简体中文汉字", style, 16, 150, 448, 48, {0.70f, 0.10f, 0.10f, 1.0f});

  TextStyle wrapped;
  wrapped.pixelSize = 18;
  wrapped.horizontal = HorizontalAlign::Center;
  wrapped.vertical = VerticalAlign::Middle;
  wrapped.language = "en";
  Draw(atlas, "A centred paragraph that wraps inside its box,\nwith a forced break.", wrapped, 90,
       16, 300, 110, {0.15f, 0.35f, 0.65f, 1.0f});
  batch_->End();

  EXPECT_EQ(pages.pageCount(), 1);
  EXPECT_TRUE(MatchesGolden(target.ReadPixels(), "text_scripts"));
}

TEST_F(TextRenderTest, AtlasAddsPagesWhenFullAndKeepsEarlierGlyphs) {
  AtlasPages pages(128);
  GlyphAtlas atlas(*fonts_, pages);
  const FontChain chain = fonts_->ChainFor("ja");
  const AtlasGlyph first = atlas.Get(fonts_->Lookup(chain, U'あ'), 48);
  ASSERT_NE(first.page, nullptr);
  // These forty characters begin after あ, so it is not asked for again until the pages have grown.
  // At 48 pixels they cannot all fit in 128 by 128.
  for (char32_t cp = U'い'; cp < U'い' + 40; ++cp) atlas.Get(fonts_->Lookup(chain, cp), 48);
  EXPECT_GT(pages.pageCount(), 1);
  const AtlasGlyph again = atlas.Get(fonts_->Lookup(chain, U'あ'), 48);
  // The same page and uv show that the first glyph was found again, not packed a second time, and
  // that new pages leave the old ones in place.
  EXPECT_EQ(again.page, first.page);
  EXPECT_EQ(again.uvMin, first.uvMin);
}

TEST_F(TextRenderTest, GlyphsWithoutInkHaveNoPage) {
  AtlasPages pages;
  GlyphAtlas atlas(*fonts_, pages);
  const AtlasGlyph space = atlas.Get(fonts_->Lookup(fonts_->ChainFor("en"), U' '), 24);
  // A null page tells the caller that there is nothing to draw, and no page is opened for such a
  // glyph.
  EXPECT_EQ(space.page, nullptr);
  EXPECT_EQ(pages.pageCount(), 0);
}

}  // namespace
}  // namespace lumora::platform
