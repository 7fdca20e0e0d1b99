#pragma once

#include <cstdint>

#include "engine/core/data_asset.h"
#include "engine/render/bitmap.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

// A picture for materials and sprites. The pixels live on the CPU; the renderer uploads
// them when it first draws the texture and again after each Apply(). Row 0 of the image is
// the top; texture coordinate (0, 0) is the bottom-left corner.
class Texture : public DataAsset {
 public:
  Texture() = default;
  explicit Texture(Bitmap image) : image_(std::move(image)) {}

  virtual int width() const { return image_.width(); }
  virtual int height() const { return image_.height(); }
  const Bitmap& image() const { return image_; }

  // Replaces the picture; the renderer picks it up at once.
  void SetImage(Bitmap image);
  // The same, handing back the picture it had, so a source of many pictures (a video) can
  // reuse its memory.
  Bitmap SwapImage(Bitmap image);
  // Pixel edits in texture coordinates (y = 0 is the bottom row); seen after Apply().
  Rgba8 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Rgba8 color);
  void Apply() { ++version_; }

  // Grows with each change the GPU copy must follow.
  std::uint64_t version() const { return version_; }

  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Clamp;

  static void Describe(TypeBuilder<Texture>& t);

 private:
  Bitmap image_;
  std::uint64_t version_ = 1;
};

// A texture that cameras draw into. Its pixels live on the GPU only (image() is empty):
// read them back with RenderSystem::ReadPixels. Materials may show it like any texture.
class RenderTexture : public Texture {
 public:
  static constexpr int kMaxSide = 8192;

  // Sizes are kept within 1..kMaxSide.
  RenderTexture(int width, int height, int depthBits = 24);
  RenderTexture() : RenderTexture(256, 256) {}

  int width() const override { return width_; }
  int height() const override { return height_; }
  // A new size takes effect the next time a camera draws into it (its pixels are lost).
  void SetSize(int width, int height);
  int depthBits() const { return depthBits_; }

 private:
  int width_ = 1, height_ = 1;
  int depthBits_;
};

}  // namespace lumora::engine
