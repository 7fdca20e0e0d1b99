#include "platform/render/glyph_atlas.h"

#include <algorithm>

namespace lumora::platform {
namespace {
constexpr int kPadding = 1;  // transparent gap so linear filtering never picks up a neighbour
}

GlyphAtlas::GlyphAtlas(FontLibrary& fonts, int pageSize) : fonts_(fonts), pageSize_(pageSize) {}

const AtlasGlyph& GlyphAtlas::Get(GlyphRef glyph, int pixelSize) {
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
  const int w = bitmap.width + kPadding, h = bitmap.height + kPadding;
  // Glyphs without ink, and any too large for a page, draw nothing.
  if (bitmap.width == 0 || bitmap.height == 0 || w > pageSize_ || h > pageSize_) return placed;

  if (pages_.empty() || shelfX_ + w > pageSize_) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_;
    shelfHeight_ = 0;
  }
  if (pages_.empty() || shelfY_ + h > pageSize_) {
    const std::vector<std::uint8_t> clear(
        static_cast<std::size_t>(pageSize_) * static_cast<std::size_t>(pageSize_) * 4, 0);
    pages_.push_back(std::make_unique<GpuTexture>(pageSize_, pageSize_, clear.data()));
    shelfX_ = shelfY_ = shelfHeight_ = 0;
  }
  const int x = shelfX_ + kPadding, y = shelfY_ + kPadding;
  shelfX_ += w;
  shelfHeight_ = std::max(shelfHeight_, h);

  // Texture rows run bottom-up, bitmap rows top-down: flip while expanding to RGBA.
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(bitmap.width) *
                                 static_cast<std::size_t>(bitmap.height) * 4);
  for (int row = 0; row < bitmap.height; ++row) {
    const std::uint8_t* src = bitmap.coverage.data() + (bitmap.height - 1 - row) * bitmap.width;
    std::uint8_t* dst = rgba.data() + static_cast<std::size_t>(row * bitmap.width) * 4;
    for (int col = 0; col < bitmap.width; ++col) {
      dst[col * 4 + 0] = dst[col * 4 + 1] = dst[col * 4 + 2] = 255;
      dst[col * 4 + 3] = src[col];
    }
  }
  GpuTexture& page = *pages_.back();
  page.Update(x, y, bitmap.width, bitmap.height, rgba.data());
  const float size = static_cast<float>(pageSize_);
  placed.page = &page;
  placed.uvMin = {static_cast<float>(x) / size, static_cast<float>(y) / size};
  placed.uvMax = {static_cast<float>(x + bitmap.width) / size,
                  static_cast<float>(y + bitmap.height) / size};
  return placed;
}

}  // namespace lumora::platform
