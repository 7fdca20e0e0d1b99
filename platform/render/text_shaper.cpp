/*
 * Turns stretches of UTF-32 text into positioned glyphs with HarfBuzz. AddFace opens a face and
 * hands back its place in the state's font list; Shape takes that number, loads the shared buffer,
 * shapes it and appends the result to the caller's vector. Shape rescales the font and refills the
 * buffer on each call, so calls on one shaper must not overlap.
 */
#include "platform/render/text_shaper.h"

#include <hb.h>

#include <map>

namespace lumora::platform {
namespace {

struct FontDeleter {
  void operator()(hb_font_t* font) const { hb_font_destroy(font); }
};
struct BlobDeleter {
  void operator()(hb_blob_t* blob) const { hb_blob_destroy(blob); }
};
struct BufferDeleter {
  void operator()(hb_buffer_t* buffer) const { hb_buffer_destroy(buffer); }
};
using FontPtr = std::unique_ptr<hb_font_t, FontDeleter>;
using BlobPtr = std::unique_ptr<hb_blob_t, BlobDeleter>;
using BufferPtr = std::unique_ptr<hb_buffer_t, BufferDeleter>;

}  // namespace

struct TextShaper::State {
  std::vector<FontPtr> fonts;
  // One mapping of each file, shared by its faces (the CJK collection holds four).
  std::map<std::filesystem::path, BlobPtr> files;
  BufferPtr buffer{hb_buffer_create()};
};

TextShaper::TextShaper() : state_(std::make_unique<State>()) {}
TextShaper::~TextShaper() = default;

int TextShaper::AddFace(const std::filesystem::path& file, int faceIndex) {
  // A new path gets a null entry here, and a file that fails to open leaves it null, so a later
  // call tries again.
  BlobPtr& blob = state_->files[file];
  if (!blob) blob.reset(hb_blob_create_from_file_or_fail(file.c_str()));
  if (!blob) return -1;
  hb_face_t* face = hb_face_create(blob.get(), static_cast<unsigned>(faceIndex));
  // hb_face_create returns an empty face instead of null for bad data or an index out of range, so
  // the glyph count is what reveals failure.
  const bool empty = hb_face_get_glyph_count(face) == 0;
  FontPtr font(empty ? nullptr : hb_font_create(face));
  // The font keeps its own reference to the face, so this gives up the local one.
  hb_face_destroy(face);
  if (!font) return -1;
  state_->fonts.push_back(std::move(font));
  return static_cast<int>(state_->fonts.size() - 1);
}

void TextShaper::Shape(int face, std::u32string_view text, std::size_t begin, std::size_t end,
                       int pixelSize, std::string_view language, std::vector<ShapedGlyph>& out) {
  if (face < 0 || static_cast<std::size_t>(face) >= state_->fonts.size() || begin >= end) return;
  hb_font_t* font = state_->fonts[static_cast<std::size_t>(face)].get();
  // Positions come back in 26.6 fixed point of the pixel size.
  const int scale = pixelSize * 64;
  hb_font_set_scale(font, scale, scale);
  hb_buffer_t* buffer = state_->buffer.get();
  // Clearing also unsets the last run's script and language; the guess below fills in just what is
  // unset.
  hb_buffer_clear_contents(buffer);
  static_assert(sizeof(char32_t) == sizeof(std::uint32_t));
  hb_buffer_add_utf32(buffer, reinterpret_cast<const std::uint32_t*>(text.data()),
                      static_cast<int>(text.size()), static_cast<unsigned>(begin),
                      static_cast<int>(end - begin));
  hb_buffer_guess_segment_properties(buffer);
  // Every script this app shows runs left to right; a right-to-left guess would reverse the
  // glyphs of a run that the layout places left to right.
  hb_buffer_set_direction(buffer, HB_DIRECTION_LTR);
  if (!language.empty()) {
    hb_buffer_set_language(
        buffer, hb_language_from_string(language.data(), static_cast<int>(language.size())));
  }
  hb_shape(font, buffer, nullptr, 0);

  unsigned count = 0;
  const hb_glyph_info_t* infos = hb_buffer_get_glyph_infos(buffer, &count);
  const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
  out.reserve(out.size() + count);
  for (unsigned i = 0; i < count; ++i) {
    // After shaping, codepoint holds a glyph index. An advance of 1312 becomes 20.5 pixels.
    out.push_back({infos[i].codepoint, infos[i].cluster,
                   static_cast<float>(positions[i].x_advance) / 64.0f,
                   static_cast<float>(positions[i].x_offset) / 64.0f,
                   static_cast<float>(positions[i].y_offset) / 64.0f});
  }
}

bool TextShaper::JoinsPrevious(char32_t cp) {
  // The joiners are format characters, not marks, so the category test below would miss them.
  if (cp == 0x200C || cp == 0x200D || (cp >= 0xFE00 && cp <= 0xFE0F)) return true;
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), cp)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

}  // namespace lumora::platform
