#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/vector.h"
#include "platform/render/atlas_pages.h"
#include "platform/render/font_library.h"
#include "platform/render/gpu_texture.h"

namespace lumora::platform {

struct AtlasGlyph {
  const GpuTexture* page = nullptr;  // null for glyphs without ink
  engine::Vector2 uvMin, uvMax;      // uvMin is the bitmap's bottom-left
  int width = 0, height = 0;
  int left = 0, top = 0;  // bitmap origin relative to the pen, y up
};

// Rasterised glyphs (white, coverage in alpha) in atlas pages, which UI sprites may share,
// so text draws through the sprite batch like any other picture.
class GlyphAtlas {
 public:
  GlyphAtlas(FontLibrary& fonts, AtlasPages& pages) : fonts_(fonts), pages_(pages) {}

  const AtlasGlyph& Get(GlyphRef glyph, int pixelSize);

 private:
  AtlasGlyph Place(const GlyphBitmap& bitmap);

  FontLibrary& fonts_;
  AtlasPages& pages_;
  std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
};

}  // namespace lumora::platform
