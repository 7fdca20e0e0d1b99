#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/font_library.h"
#include "platform/render/text_layout.h"
#include "platform/render/utf8.h"
#include "system_fonts_test.h"

namespace lumora::platform {
namespace {

class TextLayoutTest : public testing::SystemFontsTest {
 protected:
  static TextLayout Layout(std::string_view text, float width, TextStyle style = {}) {
    return LayoutText(*fonts_, text, style, width, 500);
  }
  // Glyph count on each line, read from the distinct baselines top to bottom.
  static std::vector<int> GlyphsPerLine(const TextLayout& layout) {
    std::vector<int> counts;
    float baseline = NAN;
    for (const PlacedGlyph& g : layout.glyphs) {
      if (g.y != baseline) counts.push_back(0);
      baseline = g.y;
      ++counts.back();
    }
    return counts;
  }
};

TEST_F(TextLayoutTest, EachScriptFindsItsGlyphs) {
  struct Case {
    const char* language;
    char32_t cp;
  };
  for (const Case c : {Case{"en", U'A'}, Case{"ja", U'あ'}, Case{"ja", U'漢'}, Case{"ko", U'한'},
                       Case{"zh-Hans", U'汉'}, Case{"zh-Hant", U'漢'}}) {
    const GlyphRef glyph = fonts_->Lookup(fonts_->ChainFor(c.language), c.cp);
    EXPECT_NE(glyph.index, 0u) << c.language << " U+" << std::hex << static_cast<int>(c.cp);
  }
  // Latin comes from the Latin face, CJK from the CJK face chosen for the language.
  const FontChain ja = fonts_->ChainFor("ja"), ko = fonts_->ChainFor("ko");
  EXPECT_EQ(fonts_->Lookup(ja, U'A').face, ja.front());
  EXPECT_EQ(fonts_->Lookup(ja, U'漢').face, ja.back());
  EXPECT_NE(ja.back(), ko.back());
  // A character no face has falls back to the first face's missing box.
  EXPECT_EQ(fonts_->Lookup(ja, 0x10FFFD), (GlyphRef{ja.front(), 0}));
}

TEST_F(TextLayoutTest, WrapsAtSpacesAndKeepsWordsWhole) {
  TextStyle style;
  style.pixelSize = 20;
  const float width = Layout("aaaa bbbb", 1000, style).width;
  // Room for about one and a half words: the second word moves down whole.
  const TextLayout layout = Layout("aaaa bbbb cccc", width * 0.75f, style);
  EXPECT_EQ(GlyphsPerLine(layout), (std::vector<int>{4, 4, 4}));
  EXPECT_EQ(layout.lineCount, 3);

  style.wrap = false;
  EXPECT_EQ(Layout("aaaa bbbb cccc", width * 0.75f, style).lineCount, 1);
}

TEST_F(TextLayoutTest, BreaksAWordOnlyWhenItAloneIsTooWide) {
  TextStyle style;
  style.pixelSize = 20;
  const float letter = Layout("m", 1000, style).width;
  const TextLayout layout = Layout("mmmmmm", letter * 2.5f, style);
  EXPECT_EQ(GlyphsPerLine(layout), (std::vector<int>{2, 2, 2}));
}

TEST_F(TextLayoutTest, BreaksBetweenCjkCharactersButNotBeforeClosingPunctuation) {
  TextStyle style;
  style.pixelSize = 20;
  style.language = "ja";
  const float em = Layout("日", 1000, style).width;
  EXPECT_EQ(GlyphsPerLine(Layout("日本語日本語", em * 4.5f, style)), (std::vector<int>{4, 2}));
  // Centred, the same two lines come out even.
  style.horizontal = HorizontalAlign::Center;
  EXPECT_EQ(GlyphsPerLine(Layout("日本語日本語", em * 4.5f, style)), (std::vector<int>{3, 3}));
  style.horizontal = HorizontalAlign::Left;
  // "。" does not fit on the first line and may not begin the next, so "日" goes down with it.
  EXPECT_EQ(GlyphsPerLine(Layout("日本語日。本", em * 4.5f, style)), (std::vector<int>{3, 3}));
  // A small kana stays with the syllable before it; an opening bracket with what it opens.
  EXPECT_EQ(GlyphsPerLine(Layout("日本語きっと", em * 4.5f, style)), (std::vector<int>{3, 3}));
  EXPECT_EQ(GlyphsPerLine(Layout("日本語「本」", em * 4.5f, style)), (std::vector<int>{3, 3}));
  // Korean breaks at its spaces and keeps words whole.
  style.language = "ko";
  const float syllable = Layout("한", 1000, style).width;
  EXPECT_EQ(GlyphsPerLine(Layout("한국어 글자", syllable * 4.5f, style)), (std::vector<int>{3, 2}));
}

TEST_F(TextLayoutTest, KeepsARunOfKatakanaWhole) {
  TextStyle style;
  style.pixelSize = 20;
  style.language = "ja";
  const float em = Layout("日", 1000, style).width;
  // "ダンス" would straddle the edge: the break comes before it, not inside it.
  EXPECT_EQ(GlyphsPerLine(Layout("日本のダンス", em * 4.5f, style)), (std::vector<int>{3, 3}));
  // A run wider than the box still breaks where it must.
  EXPECT_EQ(GlyphsPerLine(Layout("アフロビーツ", em * 4.5f, style)), (std::vector<int>{4, 2}));
}

TEST_F(TextLayoutTest, CentredTextWrapsIntoEvenLines) {
  TextStyle style;
  style.pixelSize = 20;
  const float word = Layout("aaaa ", 1000, style).width;
  struct Case {
    const char* text;
    HorizontalAlign align;
    float boxInWords;
    std::vector<int> lines;
  };
  for (const Case& c : {
           // Greedy fills three words and leaves one alone; centred, the lines even out.
           Case{"aaaa bbbb cccc dddd", HorizontalAlign::Center, 3.3f, {8, 8}},
           Case{"aaaa bbbb cccc dddd", HorizontalAlign::Left, 3.3f, {12, 4}},
           Case{"aaaa bbbb cccc dddd eeee", HorizontalAlign::Center, 4.3f, {12, 8}},
           Case{"aaaa bbbb", HorizontalAlign::Center, 3.3f, {8}},
       }) {
    style.horizontal = c.align;
    const TextLayout layout = Layout(c.text, word * c.boxInWords, style);
    EXPECT_EQ(GlyphsPerLine(layout), c.lines) << c.text << " in " << c.boxInWords << " words";
  }
  // A word wider than the box is split where greedy lines split it, centred or not.
  style.horizontal = HorizontalAlign::Left;
  const std::vector<int> left = GlyphsPerLine(Layout("aaaaaaaaaaaa bb", word * 2.3f, style));
  ASSERT_GT(left.size(), 1u);
  style.horizontal = HorizontalAlign::Center;
  EXPECT_EQ(GlyphsPerLine(Layout("aaaaaaaaaaaa bb", word * 2.3f, style)), left);

  // Three lines even out too, and paragraphs are balanced one by one.
  style.horizontal = HorizontalAlign::Center;
  const float letter = Layout("a", 1000, style).width;
  EXPECT_EQ(GlyphsPerLine(Layout("aaa aaa aaa aaa aaa aaa a", letter * 10.5f, style)),
            (std::vector<int>{6, 6, 7}));
  EXPECT_EQ(GlyphsPerLine(Layout("aa aa aa a\nx", letter * 7.5f, style)),
            (std::vector<int>{4, 3, 1}));

  // The balanced lines are still centred in the whole box.
  style.horizontal = HorizontalAlign::Center;
  const float box = word * 3.3f;
  const TextLayout layout = Layout("aaaa bbbb cccc dddd", box, style);
  EXPECT_NEAR(layout.glyphs.front().x, (box - layout.width) / 2, 1.0f);
}

TEST_F(TextLayoutTest, NewlinesStartLinesAndEmptyLinesCount) {
  const TextLayout layout = Layout("one\n\nthree\n", 1000);
  EXPECT_EQ(layout.lineCount, 4);
  EXPECT_EQ(GlyphsPerLine(layout), (std::vector<int>{3, 5}));
  EXPECT_EQ(Layout("", 100).glyphs.size(), 0u);
  EXPECT_EQ(Layout("", 100).lineCount, 1);
}

TEST_F(TextLayoutTest, AlignsLinesInTheBox) {
  TextStyle style;
  style.pixelSize = 24;
  const float box = 400;
  const float width = Layout("Hi", box, style).width;
  struct Case {
    HorizontalAlign align;
    float expectedLeft;
  };
  for (const Case c :
       {Case{HorizontalAlign::Left, 0}, Case{HorizontalAlign::Center, (box - width) / 2},
        Case{HorizontalAlign::Right, box - width}}) {
    style.horizontal = c.align;
    const TextLayout layout = Layout("Hi", box, style);
    ASSERT_FALSE(layout.glyphs.empty());
    EXPECT_NEAR(layout.glyphs.front().x, c.expectedLeft, 1.0f) << static_cast<int>(c.align);
  }

  style.horizontal = HorizontalAlign::Left;
  const float boxHeight = 200;
  float baselines[3];
  const VerticalAlign aligns[3] = {VerticalAlign::Top, VerticalAlign::Middle,
                                   VerticalAlign::Bottom};
  for (int i = 0; i < 3; ++i) {
    style.vertical = aligns[i];
    baselines[i] = LayoutText(*fonts_, "Hi", style, box, boxHeight).glyphs.front().y;
  }
  EXPECT_GT(baselines[0], baselines[1]);
  EXPECT_GT(baselines[1], baselines[2]);
  EXPECT_NEAR(baselines[0] - baselines[1], baselines[1] - baselines[2], 1.0f);
  EXPECT_GT(baselines[2], 0.0f);  // the descender stays inside the box
}

TEST(Utf8, DecodesAndReplacesMalformedSequences) {
  struct Case {
    std::string_view in;
    std::u32string out;
  };
  const Case cases[] = {
      {"abc", U"abc"},
      {"caf\xC3\xA9", U"café"},
      {"\xE6\x97\xA5\xE6\x9C\xAC", U"日本"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"a\x80z", U"a\uFFFDz"},          // stray continuation byte
      {"\xE6\x97", U"\uFFFD"},          // truncated at the end
      {"\xE6\x97z", U"\uFFFDz"},        // truncated before an ASCII byte
      {"\xC0\xAF", U"\uFFFD"},          // overlong slash
      {"\xED\xA0\x80", U"\uFFFD"},      // surrogate
      {"\xF4\x90\x80\x80", U"\uFFFD"},  // beyond U+10FFFF
      {"\xFF", U"\uFFFD"},
  };
  for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace lumora::platform
