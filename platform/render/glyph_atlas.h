#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/vector.h"
#include "platform/render/font_library.h"
#include "platform/render/gpu_texture.h"

namespace lumora::platform {

struct AtlasGlyph {
  const GpuTexture* page = nullptr;  // null for glyphs without ink
  engine::Vector2 uvMin, uvMax;      // uvMin is the bitmap's bottom-left
  int width = 0, height = 0;
  int left = 0, top = 0;  // bitmap origin relative to the pen, y up
};

// Rasterised glyphs packed into square RGBA pages (white, coverage in alpha), so text draws
// through the sprite batch like any other texture. Pages are added as they fill; a glyph
// never moves once placed.
class GlyphAtlas {
 public:
  explicit GlyphAtlas(FontLibrary& fonts, int pageSize = 1024);

  const AtlasGlyph& Get(GlyphRef glyph, int pixelSize);
  int pageCount() const { return static_cast<int>(pages_.size()); }

 private:
  AtlasGlyph Place(const GlyphBitmap& bitmap);

  FontLibrary& fonts_;
  int pageSize_;
  std::vector<std::unique_ptr<GpuTexture>> pages_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  std::unordered_map<std::uint64_t, AtlasGlyph> glyphs_;
};

}  // namespace lumora::platform
