/*
 * Turns a glyph at a pixel size into a rectangle on an atlas page, rasterising it on the first
 * request and answering later ones from a map.
 */
#include "platform/render/glyph_atlas.h"

namespace lumora::platform {

const AtlasGlyph& GlyphAtlas::Get(GlyphRef glyph, int pixelSize) {
  // Keys stay distinct while pixelSize fits 16 bits and the index 32: face 1, size 16, index 5
  // gives 0x0001001000000005.
  const std::uint64_t key = (static_cast<std::uint64_t>(glyph.face) << 48) ^
                            (static_cast<std::uint64_t>(pixelSize) << 32) ^ glyph.index;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;
  return glyphs_.emplace(key, Place(fonts_.Rasterize(glyph, pixelSize))).first->second;
}

AtlasGlyph GlyphAtlas::Place(const GlyphBitmap& bitmap) {
  AtlasGlyph placed;
  placed.width = bitmap.width;
  placed.height = bitmap.height;
  placed.left = bitmap.left;
  placed.top = bitmap.top;
  if (bitmap.width == 0 || bitmap.height == 0) return placed;  // no ink, nothing to draw
  std::vector<std::uint8_t> rgba(bitmap.coverage.size() * 4);
  for (std::size_t i = 0; i < bitmap.coverage.size(); ++i) {
    // Colour stays white even at zero coverage, so filtering between these texels changes only
    // alpha.
    rgba[i * 4 + 0] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = 255;
    rgba[i * 4 + 3] = bitmap.coverage[i];
  }
  // A glyph too large for a page draws nothing.
  if (auto region =
          pages_.Place(bitmap.width, bitmap.height, rgba.data(), AtlasPages::Border::Clear)) {
    placed.page = region->page;
    placed.uvMin = region->uvMin;
    placed.uvMax = region->uvMax;
  }
  return placed;
}

}  // namespace lumora::platform
