#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace lumora::platform {

// One glyph of a shaped run, in pixels. `glyph` is the face's glyph index (the same index
// FreeType rasterises); `cluster` is the index, in the shaped text, of the first character
// of the cluster the glyph belongs to.
struct ShapedGlyph {
  std::uint32_t glyph = 0;
  std::uint32_t cluster = 0;
  float advance = 0;
  float xOffset = 0, yOffset = 0;  // y up
};

// HarfBuzz shaping of runs that use one face: ligatures, conjuncts, reordered and stacked
// vowel signs (Devanagari), kerning and mark positioning from the font's own tables.
class TextShaper {
 public:
  TextShaper();
  ~TextShaper();
  TextShaper(const TextShaper&) = delete;
  TextShaper& operator=(const TextShaper&) = delete;

  // Opens face `faceIndex` of a font file for shaping; its id (ids count up from 0), or -1.
  int AddFace(const std::filesystem::path& file, int faceIndex);

  // Shapes text[begin, end) with `face`, left to right, at `pixelSize`. The whole text is
  // given as context, so a run's ends shape as they would inside the text. `language` is a
  // BCP 47 tag ("hi", "ja", ...); empty lets the script decide.
  void Shape(int face, std::u32string_view text, std::size_t begin, std::size_t end, int pixelSize,
             std::string_view language, std::vector<ShapedGlyph>& out);

  // Marks, joiners and variation selectors: characters that belong to the cluster before
  // them and so must be shaped with its face.
  static bool JoinsPrevious(char32_t cp);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace lumora::platform
