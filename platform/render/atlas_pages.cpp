/*
 * Packs pictures into square textures, left to right on shelves as tall as their tallest block.
 * Only the last page is filled; earlier ones are not revisited. Each block is built in memory with
 * its border, then uploaded in one update.
 */
#include "platform/render/atlas_pages.h"

#include <algorithm>

namespace lumora::platform {

std::optional<AtlasPages::Region> AtlasPages::Place(int width, int height, const std::uint8_t* rgba,
                                                    Border border) {
  // One pixel of border on every side.
  const int w = width + 2, h = height + 2;
  if (width <= 0 || height <= 0 || w > pageSize_ || h > pageSize_) return std::nullopt;
  // With 1024-pixel pages, a block 32 wide at shelfX_ 1000 would end at 1032, so it starts a new
  // shelf above.
  if (pages_.empty() || shelfX_ + w > pageSize_) {
    shelfX_ = 0;
    shelfY_ += shelfHeight_;
    shelfHeight_ = 0;
  }
  if (pages_.empty() || shelfY_ + h > pageSize_) {
    const std::vector<std::uint8_t> clear(
        static_cast<std::size_t>(pageSize_) * static_cast<std::size_t>(pageSize_) * 4, 0);
    // Held by pointer, so the page addresses in earlier Regions survive growth of the vector.
    pages_.push_back(std::make_unique<GpuTexture>(pageSize_, pageSize_, clear.data()));
    shelfX_ = shelfY_ = shelfHeight_ = 0;
  }
  const int x = shelfX_, y = shelfY_;
  shelfX_ += w;
  shelfHeight_ = std::max(shelfHeight_, h);

  // The block with its border, rows bottom-up as GL stores them.
  std::vector<std::uint8_t> block(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 0);
  for (int by = 0; by < h; ++by) {
    for (int bx = 0; bx < w; ++bx) {
      const bool inside = bx >= 1 && bx <= width && by >= 1 && by <= height;
      if (!inside && border == Border::Clear) continue;
      const int sx = std::clamp(bx - 1, 0, width - 1);
      // For height 4, by = 1 gives sy = 3, the picture's last row. The clamps make border pixels
      // copy the nearest edge.
      const int sy = height - 1 - std::clamp(by - 1, 0, height - 1);  // flip to bottom-up
      std::copy_n(rgba + (static_cast<std::size_t>(sy) * width + sx) * 4, 4,
                  block.data() + (static_cast<std::size_t>(by) * w + bx) * 4);
    }
  }
  GpuTexture& page = *pages_.back();
  page.Update(x, y, w, h, block.data());
  const float size = static_cast<float>(pageSize_);
  // The coordinates leave the border out.
  return Region{
      &page,
      {static_cast<float>(x + 1) / size, static_cast<float>(y + 1) / size},
      {static_cast<float>(x + 1 + width) / size, static_cast<float>(y + 1 + height) / size}};
}

}  // namespace lumora::platform
