/*
 * Fills a new picture with one colour and turns a picture upside down in place.
 */
#include "engine/render/bitmap.h"

#include <algorithm>
#include <stdexcept>

namespace lumora::engine {

Bitmap::Bitmap(int width, int height, Rgba8 fill) {
  if (width < 0 || height < 0) throw std::invalid_argument("Bitmap: negative size");
  width_ = width;
  height_ = height;
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

void Bitmap::FlipVertically() {
  const auto w = static_cast<std::ptrdiff_t>(width_);
  // Swaps rows from the outside in; with height 5, rows 0-4 and 1-3 trade places and row 2 stays.
  for (int top = 0, bottom = height_ - 1; top < bottom; ++top, --bottom) {
    std::swap_ranges(pixels_.begin() + top * w, pixels_.begin() + (top + 1) * w,
                     pixels_.begin() + bottom * w);
  }
}

}  // namespace lumora::engine
