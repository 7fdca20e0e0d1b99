#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/render/font_library.h"

namespace lumora::platform {

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

struct TextStyle {
  int pixelSize = 32;
  float lineSpacing = 1.0f;  // multiplies the font's line height
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  bool wrap = true;      // break lines that are wider than the box
  std::string language;  // picks the CJK face ("ja", "ko", "zh-Hans", ...)
  FontChain faces;       // when set, used instead of the language's system chain
};

// A glyph's pen position on its baseline in box space: origin at the box's bottom-left,
// y up, in pixels.
struct PlacedGlyph {
  GlyphRef glyph;
  float x = 0, y = 0;
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;  // only glyphs that leave ink (no spaces)
  int pixelSize = 0;
  int lineCount = 0;
  float width = 0;   // widest line
  float height = 0;  // top of the first line to the bottom of the last
};

// Lays out UTF-8 text in a box of the given size. Lines break at '\n'; with wrapping also at
// spaces and between CJK characters (never before closing punctuation or a small kana, after
// an opening bracket, nor inside a run of katakana), and inside a word only when the word
// alone is wider than the box. Centred text wraps into lines of even length. Text that
// overflows is not clipped.
TextLayout LayoutText(FontLibrary& fonts, std::string_view utf8, const TextStyle& style,
                      float boxWidth, float boxHeight);

}  // namespace lumora::platform
