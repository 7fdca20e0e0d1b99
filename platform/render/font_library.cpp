/*
 * Picks a font face for each character, shapes text into positioned glyphs and turns glyphs into
 * coverage bitmaps. AddFace opens a face in FreeType and in the TextShaper under one id, which
 * chains, GlyphRefs and the per-face vectors all use. Shape asks Lookup for the face of each
 * character, cuts the text into runs of one face and has the shaper place each run; Rasterize then
 * draws the resulting glyphs. Metrics and Rasterize share the size set on a face, so both go
 * through State::Sized.
 */
#include "platform/render/font_library.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <array>
#include <cstdlib>
#include <unordered_map>

#include "platform/render/text_shaper.h"

namespace lumora::platform {
namespace {

struct FaceDeleter {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using FacePtr = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

struct SystemFont {
  const char* path;
  const char* package;
};

constexpr std::array<SystemFont, 2> kLatinFonts{{
    {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "fonts-dejavu-core"},
    {"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "fonts-noto-core"},
}};
constexpr SystemFont kDevanagariFont{
    "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf", "fonts-noto-core"};
constexpr SystemFont kCjkFont{"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
                              "fonts-noto-cjk"};

// Face order inside NotoSansCJK-Regular.ttc.
enum CjkFace { kJapanese = 0, kKorean = 1, kSimplifiedChinese = 2, kTraditionalChinese = 3 };

// Subtags decide for Chinese: "zh-Hant", "zh-TW" and "zh-HK" give the traditional face, plain "zh"
// the simplified one. Languages other than Korean and Chinese, "en" and "hi" included, get the
// Japanese face. The match is case-sensitive.
CjkFace CjkFaceFor(std::string_view language) {
  if (language.starts_with("ko")) return kKorean;
  if (language.starts_with("zh")) {
    const bool traditional = language.find("Hant") != std::string_view::npos ||
                             language.find("TW") != std::string_view::npos ||
                             language.find("HK") != std::string_view::npos;
    return traditional ? kTraditionalChinese : kSimplifiedChinese;
  }
  return kJapanese;
}

bool Missing(const SystemFont& font, std::string* error) {
  if (std::filesystem::exists(font.path)) return false;
  if (error) *error = std::string("no font at ") + font.path + " (install " + font.package + ")";
  return true;
}

}  // namespace

// A face id is an index into faces and currentSize alike, so both grow together and nothing is
// removed before the end.
struct FontLibrary::State {
  FT_Library library = nullptr;
  std::vector<FacePtr> faces;
  std::vector<int> currentSize;  // pixel size last set on each face
  TextShaper shaper;             // face ids are the same as here
  // Stays -1 until AddSystemFonts has opened everything; that function and ChainFor read it as the
  // sign that the system fonts are there.
  int latinFace = -1;
  int devanagariFace = -1;
  std::array<int, 4> cjkFaces{-1, -1, -1, -1};
  // Entries stay valid as faces are added, since a face keeps its id.
  std::unordered_map<std::uint64_t, GlyphRef> lookups;  // (chain, codepoint) -> glyph

  ~State() {
    // FT_Done_FreeType also destroys the faces still open, so the owning pointers must go first;
    // left to member destruction they would close them a second time.
    faces.clear();
    if (library) FT_Done_FreeType(library);
  }

  // Setting a size makes FreeType rescale the face, so it is done only on a change. The width of 0
  // means "same as the height". The size belongs to the face: what is read from it holds until the
  // next call with another size.
  FT_Face Sized(int face, int pixelSize) {
    FT_Face f = faces[static_cast<std::size_t>(face)].get();
    if (currentSize[static_cast<std::size_t>(face)] != pixelSize) {
      FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(pixelSize));
      currentSize[static_cast<std::size_t>(face)] = pixelSize;
    }
    return f;
  }
};

std::unique_ptr<FontLibrary> FontLibrary::Create(std::string* error) {
  auto state = std::make_unique<State>();
  if (FT_Init_FreeType(&state->library) != 0) {
    if (error) *error = "FreeType could not be initialised";
    return nullptr;
  }
  return std::unique_ptr<FontLibrary>(new FontLibrary(std::move(state)));
}

FontLibrary::FontLibrary(std::unique_ptr<State> state) : state_(std::move(state)) {}
FontLibrary::~FontLibrary() = default;

int FontLibrary::AddFace(const std::filesystem::path& file, int faceIndex, std::string* error) {
  FT_Face face = nullptr;
  if (FT_New_Face(state_->library, file.c_str(), faceIndex, &face) != 0) {
    if (error)
      *error = "cannot open font " + file.string() + " (face " + std::to_string(faceIndex) + ")";
    return -1;
  }
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    if (error) *error = "font " + file.string() + " is not scalable";
    return -1;
  }
  const int id = static_cast<int>(state_->faces.size());
  // Checked before the face is stored, so a font the shaper refuses leaves faces as it was. Until
  // emplace_back takes ownership, each failing path closes the face by hand.
  if (state_->shaper.AddFace(file, faceIndex) != id) {
    FT_Done_Face(face);
    if (error) *error = "font " + file.string() + " cannot be shaped";
    return -1;
  }
  state_->faces.emplace_back(face);
  // No real size is 0, so the first Sized call sets one.
  state_->currentSize.push_back(0);
  return id;
}

bool FontLibrary::AddSystemFonts(std::string* error) {
  if (state_->latinFace >= 0) return true;
  const SystemFont* latin = nullptr;
  for (const SystemFont& font : kLatinFonts) {
    if (std::filesystem::exists(font.path)) {
      latin = &font;
      break;
    }
  }
  if (!latin) {
    if (error) {
      *error = std::string("no Latin font found: looked for ") + kLatinFonts[0].path + " and " +
               kLatinFonts[1].path + " (install " + kLatinFonts[0].package + ")";
    }
    return false;
  }
  // Both files are checked before any face is opened.
  if (Missing(kDevanagariFont, error) || Missing(kCjkFont, error)) return false;
  const int latinFace = AddFace(latin->path, 0, error);
  if (latinFace < 0) return false;
  const int devanagariFace = AddFace(kDevanagariFont.path, 0, error);
  if (devanagariFace < 0) return false;
  std::array<int, 4> cjk{};
  for (int i = 0; i < 4; ++i) {
    cjk[static_cast<std::size_t>(i)] = AddFace(kCjkFont.path, i, error);
    if (cjk[static_cast<std::size_t>(i)] < 0) return false;
  }
  // The ids are stored only once all six faces are open, so after a failure ChainFor still gives
  // an empty chain.
  state_->latinFace = latinFace;
  state_->devanagariFace = devanagariFace;
  state_->cjkFaces = cjk;
  return true;
}

// On a library that held no faces before AddSystemFonts, the ids are Latin 0, Devanagari 1 and CJK
// 2 to 5, so "zh-TW" gives {0, 1, 5}.
FontChain FontLibrary::ChainFor(std::string_view language) const {
  if (state_->latinFace < 0) return {};
  return {state_->latinFace, state_->devanagariFace,
          state_->cjkFaces[static_cast<std::size_t>(CjkFaceFor(language))]};
}

GlyphRef FontLibrary::Lookup(const FontChain& chain, char32_t codepoint) {
  if (chain.empty()) return {};
  // Up to four faces of id < 1024 and a 21-bit codepoint pack into one exact cache key.
  const bool cacheable =
      chain.size() <= 4 && std::all_of(chain.begin(), chain.end(), [](int f) { return f < 1024; });
  // 21 bits of codepoint, four times 10 bits of face and 3 bits of length fill the 64 exactly. The
  // length keeps chains of different sizes apart: without it U+0400 under {5} and U+0001 under {0,
  // 5} would both give 0x100005.
  std::uint64_t key = codepoint & 0x1FFFFFu;
  for (int face : chain) key = (key << 10) | static_cast<std::uint64_t>(face);
  key = (key << 3) | chain.size();
  if (cacheable) {
    if (auto it = state_->lookups.find(key); it != state_->lookups.end()) return it->second;
  }
  GlyphRef found{chain.front(), 0};
  for (int face : chain) {
    const FT_UInt index = FT_Get_Char_Index(state_->faces[static_cast<std::size_t>(face)].get(),
                                            static_cast<FT_ULong>(codepoint));
    if (index != 0) {
      found = {face, index};
      break;
    }
  }
  // Misses are cached too, as glyph 0 of the first face, so an unsupported character does not
  // search the chain again.
  if (cacheable) state_->lookups.emplace(key, found);
  return found;
}

std::vector<TextGlyph> FontLibrary::Shape(const FontChain& chain, std::u32string_view text,
                                          int pixelSize, std::string_view language) {
  std::vector<TextGlyph> out;
  if (chain.empty() || text.empty()) return out;
  std::vector<int> faceOf(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const GlyphRef own = Lookup(chain, text[i]);
    faceOf[i] = own.face;
    // Compares with the face already settled for the character before, so several marks in a row
    // follow their base. With faces 1, 0, 1 for letter, joiner, letter, the joiner moves to face 1
    // if that face has it, and the three are shaped as one run instead of three.
    if (i > 0 && faceOf[i - 1] != own.face && TextShaper::JoinsPrevious(text[i]) &&
        FT_Get_Char_Index(state_->faces[static_cast<std::size_t>(faceOf[i - 1])].get(),
                          static_cast<FT_ULong>(text[i])) != 0) {
      faceOf[i] = faceOf[i - 1];
    }
  }
  std::vector<ShapedGlyph> shaped;
  std::size_t begin = 0;
  while (begin < text.size()) {
    // Runs are half-open: faces 0 0 2 2 0 give [0,2), [2,4) and [4,5). The shaper gets the whole
    // text with the bounds, not a cut-out piece.
    std::size_t end = begin + 1;
    while (end < text.size() && faceOf[end] == faceOf[begin]) ++end;
    shaped.clear();
    state_->shaper.Shape(faceOf[begin], text, begin, end, pixelSize, language, shaped);
    for (const ShapedGlyph& g : shaped) {
      out.push_back({{faceOf[begin], g.glyph}, g.cluster, g.advance, g.xOffset, g.yOffset});
    }
    begin = end;
  }
  return out;
}

std::string FontLibrary::GlyphName(GlyphRef glyph) {
  FT_Face face = state_->faces[static_cast<std::size_t>(glyph.face)].get();
  if (!FT_HAS_GLYPH_NAMES(face)) return {};
  std::array<char, 64> name{};
  if (FT_Get_Glyph_Name(face, glyph.index, name.data(), name.size()) != 0) return {};
  return name.data();
}

LineMetrics FontLibrary::Metrics(const FontChain& chain, int pixelSize) {
  LineMetrics metrics;
  for (int face : chain) {
    // FreeType's metrics are in 1/64 pixel and its descender is negative below the baseline: -256
    // becomes 4.0. An empty chain leaves the metrics at zero.
    const FT_Size_Metrics& m = state_->Sized(face, pixelSize)->size->metrics;
    metrics.ascender = std::max(metrics.ascender, static_cast<float>(m.ascender) / 64.0f);
    metrics.descender = std::max(metrics.descender, static_cast<float>(-m.descender) / 64.0f);
    metrics.lineHeight = std::max(metrics.lineHeight, static_cast<float>(m.height) / 64.0f);
  }
  return metrics;
}

// A glyph that cannot be loaded or rendered gives an empty bitmap. The pixels are copied out
// because the next glyph loaded on the face reuses its slot.
GlyphBitmap FontLibrary::Rasterize(GlyphRef glyph, int pixelSize) {
  GlyphBitmap out;
  FT_Face face = state_->Sized(glyph.face, pixelSize);
  if (FT_Load_Glyph(face, glyph.index, FT_LOAD_TARGET_LIGHT) != 0) return out;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return out;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  out.width = static_cast<int>(bitmap.width);
  out.height = static_cast<int>(bitmap.rows);
  out.left = face->glyph->bitmap_left;
  out.top = face->glyph->bitmap_top;
  out.coverage.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height));
  for (int row = 0; row < out.height; ++row) {
    // The pitch is the distance between rows and may include padding, which the copy drops. A
    // negative one means the rows are stored bottom up: with height 3 and pitch -8, the top row is
    // read from buffer + 16.
    const unsigned char* src = bitmap.pitch >= 0
                                   ? bitmap.buffer + row * bitmap.pitch
                                   : bitmap.buffer + (out.height - 1 - row) * -bitmap.pitch;
    std::copy_n(src, out.width, out.coverage.begin() + row * out.width);
  }
  return out;
}

int FontLibrary::faceCount() const { return static_cast<int>(state_->faces.size()); }

}  // namespace lumora::platform
