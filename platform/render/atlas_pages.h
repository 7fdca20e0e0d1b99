#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/vector.h"
#include "platform/render/gpu_texture.h"

namespace lumora::platform {

// Square RGBA pages that small pictures (glyphs, UI sprites) are packed into, shelf by shelf,
// so that the sprite batch draws many of them with one texture. Pages are added as they
// fill; a picture never moves once placed.
class AtlasPages {
 public:
  struct Region {
    const GpuTexture* page = nullptr;
    engine::Vector2 uvMin, uvMax;  // uvMin is the picture's bottom-left
  };
  enum class Border {
    Clear,    // a transparent gap: for glyphs, whose edges are transparent anyway
    Extrude,  // the edge pixels repeated: bilinear filtering at an edge stays in the picture
  };

  explicit AtlasPages(int pageSize = 1024) : pageSize_(pageSize) {}

  // `rgba` holds width x height pixels, rows from the top. Nothing when the picture (with
  // its border) is larger than a page.
  std::optional<Region> Place(int width, int height, const std::uint8_t* rgba, Border border);

  int pageSize() const { return pageSize_; }
  int pageCount() const { return static_cast<int>(pages_.size()); }

 private:
  int pageSize_;
  std::vector<std::unique_ptr<GpuTexture>> pages_;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
};

}  // namespace lumora::platform
