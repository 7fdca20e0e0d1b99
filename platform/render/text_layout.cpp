#include "platform/render/text_layout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/render/utf8.h"

namespace lumora::platform {
namespace {

struct Item {
  char32_t cp;
  GlyphRef glyph;
  float advance;
};

bool IsSpace(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x3000; }

// Scripts written without spaces between words, where a line may break between any two
// characters.
bool IsCjk(char32_t cp) {
  return (cp >= 0x1100 && cp <= 0x11FF) || (cp >= 0x2E80 && cp <= 0x9FFF) ||
         (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Characters that must not begin a line.
bool IsClosing(char32_t cp) {
  static constexpr std::u32string_view kClosing =
      U"、。，．！？：；」』）〉》】〕ー・…,.!?:;)]}％%";
  return kClosing.find(cp) != std::u32string_view::npos;
}

bool CanBreakBefore(const std::vector<Item>& items, std::size_t i) {
  const char32_t prev = items[i - 1].cp, cur = items[i].cp;
  if (IsSpace(cur)) return false;
  if (IsSpace(prev)) return true;
  return (IsCjk(prev) || IsCjk(cur)) && !IsClosing(cur);
}

struct Line {
  std::size_t begin, end;  // items [begin, end), trailing spaces included
};

void BreakParagraph(const std::vector<Item>& items, bool wrap, float boxWidth,
                    std::vector<Line>& lines) {
  const std::size_t n = items.size();
  if (n == 0) {
    lines.push_back({0, 0});
    return;
  }
  std::size_t begin = 0;
  while (begin < n) {
    float width = 0;
    std::size_t opportunity = 0;  // 0: none on this line (a break never comes before item 0)
    std::size_t i = begin;
    for (; i < n; ++i) {
      if (i > begin && CanBreakBefore(items, i)) opportunity = i;
      const float next = width + items[i].advance;
      // Spaces may hang past the edge; they are trimmed from the line's width.
      if (wrap && i > begin && !IsSpace(items[i].cp) && next > boxWidth + 0.01f) break;
      width = next;
    }
    if (i == n) {
      lines.push_back({begin, n});
      return;
    }
    const std::size_t end = opportunity > begin ? opportunity : i;
    lines.push_back({begin, end});
    begin = end;
    while (begin < n && IsSpace(items[begin].cp)) ++begin;
  }
}

}  // namespace

TextLayout LayoutText(FontLibrary& fonts, std::string_view utf8, const TextStyle& style,
                      float boxWidth, float boxHeight) {
  TextLayout layout;
  const int size = std::max(1, style.pixelSize);
  layout.pixelSize = size;
  const FontChain chain = style.faces.empty() ? fonts.ChainFor(style.language) : style.faces;
  if (chain.empty()) return layout;

  // Items of all paragraphs in one array; each line indexes into it.
  std::vector<Item> items;
  std::vector<Line> lines;
  const std::u32string text = DecodeUtf8(utf8);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t stop = text.find(U'\n', start);
    if (stop == std::u32string::npos) stop = text.size();
    std::vector<Item> paragraph;
    for (std::size_t i = start; i < stop; ++i) {
      const char32_t cp = text[i];
      if (cp == U'\r') continue;
      const GlyphRef glyph = fonts.Lookup(chain, cp == U'\t' ? U' ' : cp);
      paragraph.push_back({cp, glyph, fonts.Advance(glyph, size)});
    }
    const std::size_t offset = items.size();
    const std::size_t firstLine = lines.size();
    BreakParagraph(paragraph, style.wrap, boxWidth, lines);
    for (std::size_t l = firstLine; l < lines.size(); ++l) {
      lines[l].begin += offset;
      lines[l].end += offset;
    }
    items.insert(items.end(), paragraph.begin(), paragraph.end());
    start = stop + 1;
  }

  const LineMetrics metrics = fonts.Metrics(chain, size);
  const float lineStep = metrics.lineHeight * style.lineSpacing;
  layout.lineCount = static_cast<int>(lines.size());
  layout.height =
      metrics.ascender + metrics.descender + lineStep * static_cast<float>(layout.lineCount - 1);
  float top = boxHeight;
  if (style.vertical == VerticalAlign::Middle) top = (boxHeight + layout.height) * 0.5f;
  if (style.vertical == VerticalAlign::Bottom) top = layout.height;

  for (std::size_t l = 0; l < lines.size(); ++l) {
    std::size_t end = lines[l].end;
    while (end > lines[l].begin && IsSpace(items[end - 1].cp)) --end;
    // Pen positions along the line, kerning included, before alignment shifts them.
    std::vector<float> pens;
    float pen = 0;
    for (std::size_t i = lines[l].begin; i < end; ++i) {
      if (i > lines[l].begin) pen += fonts.Kerning(items[i - 1].glyph, items[i].glyph, size);
      pens.push_back(pen);
      pen += items[i].advance;
    }
    const float lineWidth = pen;
    layout.width = std::max(layout.width, lineWidth);
    float x = 0;
    if (style.horizontal == HorizontalAlign::Center) x = (boxWidth - lineWidth) * 0.5f;
    if (style.horizontal == HorizontalAlign::Right) x = boxWidth - lineWidth;
    // Whole-pixel baselines and line starts keep axis-aligned text crisp.
    x = std::round(x);
    const float baseline = std::round(top - metrics.ascender - lineStep * static_cast<float>(l));
    for (std::size_t i = lines[l].begin; i < end; ++i) {
      if (IsSpace(items[i].cp)) continue;
      layout.glyphs.push_back({items[i].glyph, x + pens[i - lines[l].begin], baseline});
    }
  }
  return layout;
}

}  // namespace lumora::platform
