#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumora::engine {

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
  friend constexpr bool operator==(Rgba8, Rgba8) = default;
};

// An 8-bit RGBA picture in memory. Row 0 is the top row, as in image files; GPU read-back
// converts from the bottom-up order of the framebuffer.
class Bitmap {
 public:
  Bitmap() = default;
  Bitmap(int width, int height, Rgba8 fill = {});

  int width() const { return width_; }
  int height() const { return height_; }
  bool empty() const { return width_ == 0 || height_ == 0; }

  Rgba8& At(int x, int y) { return pixels_[Index(x, y)]; }
  const Rgba8& At(int x, int y) const { return pixels_[Index(x, y)]; }

  // Tightly packed RGBA bytes, row by row from the top.
  std::uint8_t* bytes() { return reinterpret_cast<std::uint8_t*>(pixels_.data()); }
  const std::uint8_t* bytes() const {
    return reinterpret_cast<const std::uint8_t*>(pixels_.data());
  }
  std::size_t byteSize() const { return pixels_.size() * sizeof(Rgba8); }

  void FlipVertically();

  friend bool operator==(const Bitmap&, const Bitmap&) = default;

 private:
  std::size_t Index(int x, int y) const {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
           static_cast<std::size_t>(x);
  }

  int width_ = 0;
  int height_ = 0;
  std::vector<Rgba8> pixels_;
};

static_assert(sizeof(Rgba8) == 4);

}  // namespace lumora::engine
