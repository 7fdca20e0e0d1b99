#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::platform {

// A glyph of one of the library's faces.
struct GlyphRef {
  int face = 0;
  std::uint32_t index = 0;  // glyph index inside the face; 0 is the face's "missing" box
  friend bool operator==(GlyphRef, GlyphRef) = default;
};

struct GlyphBitmap {
  int width = 0, height = 0;
  int left = 0, top = 0;               // bitmap origin relative to the pen, y up
  std::vector<std::uint8_t> coverage;  // width * height, rows from the top
};

// A shaped glyph: `cluster` is the index, in the shaped text, of the first character of the
// cluster it belongs to; advance and offsets are in pixels, y up.
struct TextGlyph {
  GlyphRef glyph;
  std::uint32_t cluster = 0;
  float advance = 0;
  float xOffset = 0, yOffset = 0;
};

struct LineMetrics {
  float ascender = 0;    // above the baseline
  float descender = 0;   // below the baseline, positive
  float lineHeight = 0;  // baseline to baseline
};

// Faces tried in order for each character.
using FontChain = std::vector<int>;

// FreeType faces and glyph metrics. Sizes are in pixels.
class FontLibrary {
 public:
  static std::unique_ptr<FontLibrary> Create(std::string* error);
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // Opens face `faceIndex` of a font file (a .ttc holds several); its id, or -1 with *error.
  int AddFace(const std::filesystem::path& file, int faceIndex, std::string* error);

  // Opens the Latin font, the Devanagari font and the CJK collection at their Debian
  // locations. Fails with the package to install when one is missing.
  bool AddSystemFonts(std::string* error);
  // The chain for copy in `language` ("en", "hi", "ja", "ko", "zh-Hans", ...): the Latin face,
  // the Devanagari face, then the CJK face whose Han forms suit the language. Needs
  // AddSystemFonts.
  FontChain ChainFor(std::string_view language) const;

  // The first face of the chain that has the character; else the first face's missing box.
  GlyphRef Lookup(const FontChain& chain, char32_t codepoint);
  // Shapes a line of text left to right: each character takes the first face of the chain
  // that has it (a mark or joiner stays with the face of the character before it when that
  // face has it too), and each run of one face is shaped by HarfBuzz. Glyphs come in visual
  // order, clusters never decreasing.
  std::vector<TextGlyph> Shape(const FontChain& chain, std::u32string_view text, int pixelSize,
                               std::string_view language);
  // The glyph's name in its font ("kassadeva"); empty when the font names none.
  std::string GlyphName(GlyphRef glyph);
  // The largest ascender, descender and line height of the faces in the chain.
  LineMetrics Metrics(const FontChain& chain, int pixelSize);
  GlyphBitmap Rasterize(GlyphRef glyph, int pixelSize);

  int faceCount() const;

 private:
  struct State;
  explicit FontLibrary(std::unique_ptr<State> state);
  std::unique_ptr<State> state_;
};

}  // namespace lumora::platform
