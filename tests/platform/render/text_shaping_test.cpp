/*
 * Checks how FontLibrary::Shape turns text into glyphs and how LayoutText places the shaped glyphs
 * on lines. Describe turns a shaped run into readable strings, so a table can state for each
 * script which glyphs come out, in which order and from which face. The other tests look at what
 * such strings do not tell: forms that differ by language, advances and offsets, line breaks and
 * the missing glyph. They share the fonts opened once for the suite.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/font_library.h"
#include "platform/render/text_layout.h"
#include "platform/render/utf8.h"
#include "system_fonts_test.h"

namespace lumora::platform {
namespace {

class TextShapingTest : public testing::SystemFontsTest {
 protected:
  // "<face>:<glyph>" for each shaped glyph. The face is named after the chain's slot (latin,
  // deva, or the language of the CJK face); the glyph by its font name, or, in fonts that
  // name none, by the character of `text` that maps to it.
  static std::vector<std::string> Describe(std::string_view language, std::string_view utf8) {
    const FontChain chain = fonts_->ChainFor(language);
    const std::u32string text = DecodeUtf8(utf8);
    std::vector<std::string> out;
    for (const TextGlyph& g : fonts_->Shape(chain, text, 32, language)) {
      // The first two slots are recognised by their face. Whatever else comes back is labelled
      // with the first two letters of the requested language, so 日 in Hindi text reads "hi:日".
      std::string face = g.glyph.face == chain[0]   ? "latin"
                         : g.glyph.face == chain[1] ? "deva"
                                                    : std::string(language.substr(0, 2));
      std::string name = fonts_->GlyphName(g.glyph);
      if (name.empty()) {
        for (char32_t cp : text) {
          // This finds glyphs that a character maps to directly. One made by substitution, which
          // no character of the text maps to, is listed as "?".
          if (fonts_->Lookup(chain, cp) == g.glyph) {
            name = EncodeOne(cp);
            break;
          }
        }
      }
      out.push_back(face + ":" + (name.empty() ? "?" : name));
    }
    return out;
  }
  // Holds for U+0080 through U+FFFF: two bytes below U+0800, three from there on. 日, U+65E5, gives
  // E6 97 A5.
  static std::string EncodeOne(char32_t cp) {
    std::string s;
    if (cp < 0x800) {
      s += static_cast<char>(0xC0 | (cp >> 6));
    } else {
      s += static_cast<char>(0xE0 | (cp >> 12));
      s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    }
    s += static_cast<char>(0x80 | (cp & 0x3F));
    return s;
  }
};

TEST_F(TextShapingTest, GlyphRunsOfEachScript) {
  struct Case {
    const char* what;
    const char* language;
    const char* text;
    std::vector<std::string> glyphs;
  };
  // Glyphs need not match the characters in number or order: क्ष is three characters and one
  // glyph, Office is six letters and four glyphs, and हिन्दी is six characters and five glyphs
  // with the short i first.
  const Case cases[] = {
      {"conjunct ksha", "hi", "क्ष", {"deva:kassadeva"}},
      {"short i moves before its consonant", "hi", "कि", {"deva:ivowelsign03deva", "deva:kadeva"}},
      {"half form and long ii",
       "hi",
       "हिन्दी",
       {"deva:ivowelsign03deva", "deva:hadeva", "deva:naprehalfdeva", "deva:dadeva",
        "deva:iivowelsign1deva"}},
      {"reph moves after the consonant", "hi", "र्क", {"deva:kadeva", "deva:rephdeva"}},
      {"greeting",
       "hi",
       "नमस्ते",
       {"deva:nadeva", "deva:madeva", "deva:saprehalfdeva", "deva:tadeva", "deva:evowelsigndeva"}},
      {"hangul syllables", "ko", "한국어", {"ko:한", "ko:국", "ko:어"}},
      {"kana and kanji", "ja", "日本語です", {"ja:日", "ja:本", "ja:語", "ja:で", "ja:す"}},
      {"latin ligature and kerning stay",
       "en",
       "Office",
       {"latin:O", "latin:uniFB03", "latin:c", "latin:e"}},
      {"mixed scripts each take their face",
       "hi",
       "Hi नमस्ते 日本",
       {"latin:H", "latin:i", "latin:space", "deva:nadeva", "deva:madeva", "deva:saprehalfdeva",
        "deva:tadeva", "deva:evowelsigndeva", "latin:space", "hi:日", "hi:本"}},
  };
  for (const Case& c : cases) EXPECT_EQ(Describe(c.language, c.text), c.glyphs) << c.what;
}

TEST_F(TextShapingTest, HanTakesTheFormsOfTheLanguage) {
  const std::u32string text = U"直";
  const TextGlyph ja = fonts_->Shape(fonts_->ChainFor("ja"), text, 32, "ja").at(0);
  const TextGlyph zh = fonts_->Shape(fonts_->ChainFor("zh-Hans"), text, 32, "zh-Hans").at(0);
  EXPECT_NE(ja.glyph, zh.glyph);
  // Missing boxes from two different faces would be unequal too, so both glyphs must be real ones.
  EXPECT_NE(ja.glyph.index, 0u);
  EXPECT_NE(zh.glyph.index, 0u);
}

TEST_F(TextShapingTest, KerningAndMarksMoveTheGlyphs) {
  const FontChain latin = fonts_->ChainFor("en");
  const std::vector<TextGlyph> kerned = fonts_->Shape(latin, U"AV", 64, "en");
  // The space keeps A and V from forming a pair, so this A has its plain advance to compare with.
  const std::vector<TextGlyph> apart = fonts_->Shape(latin, U"A V", 64, "en");
  ASSERT_EQ(kerned.size(), 2u);
  EXPECT_LT(kerned[0].advance, apart[0].advance);

  // The u sign hangs below its consonant: no advance, drawn back under it.
  TextStyle style;
  style.pixelSize = 40;
  style.language = "hi";
  const TextLayout layout = LayoutText(*fonts_, "कु", style, 500, 100);
  ASSERT_EQ(layout.glyphs.size(), 2u);
  const float baseWidth = LayoutText(*fonts_, "क", style, 500, 100).width;
  EXPECT_NEAR(layout.width, baseWidth, 0.5f);
  EXPECT_GT(layout.glyphs[1].x, layout.glyphs[0].x);
  EXPECT_LT(layout.glyphs[1].x, layout.glyphs[0].x + baseWidth);
}

TEST_F(TextShapingTest, HindiWrapsBetweenWordsAndKeepsSyllablesWhole) {
  TextStyle style;
  style.pixelSize = 24;
  style.language = "hi";
  const float word = LayoutText(*fonts_, "हिन्दी", style, 1000, 100).width;
  const TextLayout two = LayoutText(*fonts_, "हिन्दी हिन्दी", style, word * 1.5f, 200);
  EXPECT_EQ(two.lineCount, 2);
  // Five glyphs a word make ten: the space at the break is not placed, and glyph 5 is the first of
  // line two.
  ASSERT_EQ(two.glyphs.size(), 10u);
  // Each line starts with the reordered short i of its first syllable.
  EXPECT_EQ(fonts_->GlyphName(two.glyphs[0].glyph), "ivowelsign03deva");
  EXPECT_EQ(fonts_->GlyphName(two.glyphs[5].glyph), "ivowelsign03deva");
  EXPECT_EQ(two.glyphs[0].x, two.glyphs[5].x);

  // A word too wide for the box breaks between syllables, never inside the half form's
  // conjunct.
  const TextLayout narrow = LayoutText(*fonts_, "हिन्दी", style, word * 0.6f, 200);
  EXPECT_EQ(narrow.lineCount, 2);
  std::vector<std::string> secondLine;
  for (const PlacedGlyph& g : narrow.glyphs) {
    // y grows upward, so the glyphs of the second line have a smaller y than the first glyph.
    if (g.y < narrow.glyphs.front().y) secondLine.push_back(fonts_->GlyphName(g.glyph));
  }
  EXPECT_EQ(secondLine, (std::vector<std::string>{"naprehalfdeva", "dadeva", "iivowelsign1deva"}));
}

TEST_F(TextShapingTest, CharactersNoFaceHasShapeAsTheMissingBox) {
  const FontChain chain = fonts_->ChainFor("en");
  // The \U escape takes exactly eight digits, so the b after it is a character of its own.
  const std::vector<TextGlyph> glyphs = fonts_->Shape(chain, U"a\U0010FFFDb", 32, "en");
  ASSERT_EQ(glyphs.size(), 3u);
  EXPECT_EQ(glyphs[1].glyph, (GlyphRef{chain.front(), 0}));
  // The cluster is the index in the text of the character the glyph came from.
  EXPECT_EQ(glyphs[1].cluster, 1u);
  EXPECT_GT(glyphs[1].advance, 0.0f);
  EXPECT_TRUE(fonts_->Shape(chain, U"", 32, "en").empty());
}

}  // namespace
}  // namespace lumora::platform
