#include "platform/render/text_layout.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "platform/render/utf8.h"

namespace lumora::platform {
namespace {

// One cluster of shaped glyphs: the unit that lines break between. `cp` is its first
// character and `last` its last, for the break rules.
struct Item {
  char32_t cp;
  char32_t last;
  std::size_t glyphBegin, glyphEnd;  // into the paragraph's shaped glyphs
  float advance;
};

bool IsSpace(char32_t cp) { return cp == U' ' || cp == U'\t' || cp == 0x3000; }

// Scripts written without spaces between words, where a line may break between any two
// characters. Korean puts spaces between words and, like most Korean apps, breaks there and
// keeps its words whole.
bool IsCjk(char32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x2FFFF);
}

// Katakana (with its long-vowel mark) mostly spells loanwords: a break inside a run splits a
// word in two.
bool IsKatakana(char32_t cp) {
  return (cp >= 0x30A1 && cp <= 0x30FA) || cp == 0x30FC || (cp >= 0x31F0 && cp <= 0x31FF) ||
         (cp >= 0xFF66 && cp <= 0xFF9D);
}

// Characters that must not begin a line: closing punctuation and the small kana, which
// belong to the syllable before them.
bool IsClosing(char32_t cp) {
  static constexpr std::u32string_view kClosing =
      U"、。，．！？：；」』）〉》】〕ー・…,.!?:;)]}％%"
      U"ぁぃぅぇぉっゃゅょゎゕゖァィゥェォッャュョヮヵヶ";
  return kClosing.find(cp) != std::u32string_view::npos;
}

// Characters that must not end a line.
bool IsOpening(char32_t cp) {
  static constexpr std::u32string_view kOpening = U"「『（〈《【〔([{";
  return kOpening.find(cp) != std::u32string_view::npos;
}

// A virama or joiner ties its cluster to the next one, so a conjunct never splits.
bool TiedToNext(char32_t last) { return last == 0x094D || last == 0x200D; }

bool CanBreakBefore(const std::vector<Item>& items, std::size_t i) {
  const char32_t prev = items[i - 1].last, cur = items[i].cp;
  if (IsSpace(cur)) return false;
  if (IsSpace(prev)) return true;
  if (TiedToNext(prev) || IsOpening(prev)) return false;
  if (IsKatakana(prev) && IsKatakana(cur)) return false;
  return (IsCjk(prev) || IsCjk(cur)) && !IsClosing(cur);
}

struct Line {
  std::size_t begin, end;  // items [begin, end), trailing spaces included
};

void BreakGreedily(const std::vector<Item>& items, bool wrap, float boxWidth,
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
    std::size_t end = opportunity > begin ? opportunity : i;
    // A forced break inside a word moves back rather than split a conjunct.
    if (end == i) {
      while (end > begin + 1 && TiedToNext(items[end - 1].last)) --end;
    }
    lines.push_back({begin, end});
    begin = end;
    while (begin < n && IsSpace(items[begin].cp)) ++begin;
  }
}

// The widest stretch with no break opportunity (a long word), and the whole width without
// spaces.
struct Extent {
  float widestWord = 0, total = 0;
};

Extent MeasureWords(const std::vector<Item>& items) {
  Extent extent;
  float word = 0;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0 && CanBreakBefore(items, i)) word = 0;
    if (IsSpace(items[i].cp)) continue;
    word += items[i].advance;
    extent.total += items[i].advance;
    extent.widestWord = std::max(extent.widestWord, word);
  }
  return extent;
}

// Lines that fill the box greedily. Centred text is then balanced: the same number of lines
// in the narrowest width that still holds them, so a heading never leaves one word alone on
// its last line. Balancing never narrows below the widest word, so it splits no word the box
// itself does not.
void BreakParagraph(const std::vector<Item>& items, bool wrap, bool balance, float boxWidth,
                    std::vector<Line>& lines) {
  const std::size_t first = lines.size();
  BreakGreedily(items, wrap, boxWidth, lines);
  const std::size_t count = lines.size() - first;
  if (!wrap || !balance || count < 2) return;
  const Extent extent = MeasureWords(items);
  if (extent.widestWord > boxWidth) return;
  float narrow = std::max(extent.widestWord, extent.total / static_cast<float>(count));
  float wide = boxWidth;  // always holds `count` lines
  std::vector<Line> trial;
  for (int step = 0; step < 12 && wide - narrow > 0.5f; ++step) {
    const float mid = (narrow + wide) * 0.5f;
    trial.clear();
    BreakGreedily(items, true, mid, trial);
    if (trial.size() <= count)
      wide = mid;
    else
      narrow = mid;
  }
  lines.resize(first);
  BreakGreedily(items, true, wide, lines);
}

// The paragraph shaped, grouped into clusters.
void ShapeParagraph(FontLibrary& fonts, const FontChain& chain, std::u32string_view text, int size,
                    std::string_view language, std::vector<TextGlyph>& glyphs,
                    std::vector<Item>& items) {
  const std::size_t first = glyphs.size();
  const std::vector<TextGlyph> shaped = fonts.Shape(chain, text, size, language);
  glyphs.insert(glyphs.end(), shaped.begin(), shaped.end());
  for (std::size_t g = first; g < glyphs.size();) {
    std::size_t end = g + 1;
    float advance = glyphs[g].advance;
    while (end < glyphs.size() && glyphs[end].cluster == glyphs[g].cluster) {
      advance += glyphs[end].advance;
      ++end;
    }
    const std::size_t next = end < glyphs.size() ? glyphs[end].cluster : text.size();
    items.push_back({text[glyphs[g].cluster], text[next - 1], g, end, advance});
    g = end;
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

  // Clusters and glyphs of all paragraphs in one array each; each line indexes into them.
  std::vector<Item> items;
  std::vector<TextGlyph> glyphs;
  std::vector<Line> lines;
  std::u32string text = DecodeUtf8(utf8);
  std::erase(text, U'\r');
  std::replace(text.begin(), text.end(), U'\t', U' ');
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t stop = text.find(U'\n', start);
    if (stop == std::u32string::npos) stop = text.size();
    std::vector<Item> paragraph;
    const std::u32string_view line = std::u32string_view(text).substr(start, stop - start);
    ShapeParagraph(fonts, chain, line, size, style.language, glyphs, paragraph);
    const std::size_t offset = items.size();
    const std::size_t firstLine = lines.size();
    BreakParagraph(paragraph, style.wrap, style.horizontal == HorizontalAlign::Center, boxWidth,
                   lines);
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
    float lineWidth = 0;
    for (std::size_t i = lines[l].begin; i < end; ++i) lineWidth += items[i].advance;
    layout.width = std::max(layout.width, lineWidth);
    float x = 0;
    if (style.horizontal == HorizontalAlign::Center) x = (boxWidth - lineWidth) * 0.5f;
    if (style.horizontal == HorizontalAlign::Right) x = boxWidth - lineWidth;
    // Whole-pixel baselines and glyph origins keep axis-aligned text crisp; each origin is
    // rounded from the exact pen, so rounding never accumulates along the line.
    x = std::round(x);
    const float baseline = std::round(top - metrics.ascender - lineStep * static_cast<float>(l));
    float pen = 0;
    for (std::size_t i = lines[l].begin; i < end; ++i) {
      for (std::size_t g = items[i].glyphBegin; g < items[i].glyphEnd; ++g) {
        const TextGlyph& glyph = glyphs[g];
        if (!IsSpace(items[i].cp)) {
          layout.glyphs.push_back({glyph.glyph, x + std::round(pen + glyph.xOffset),
                                   baseline + std::round(glyph.yOffset)});
        }
        pen += glyph.advance;
      }
    }
  }
  return layout;
}

}  // namespace lumora::platform
