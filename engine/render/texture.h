#pragma once

#include <cstdint>
#include <functional>
#include <optional>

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
//
// A texture loaded from a file need not keep its pixels once they are on the GPU: when it is
// not `readable` and has a pixel source (the file's bytes, decoded again), the renderer lets
// the CPU copy go after the upload. Whatever asks for image() later (a second renderer, a
// lost GPU context, a pixel read) gets the picture back from the source, and that copy stays
// until the next upload.
class Texture : public DataAsset {
 public:
  // Makes the picture anew; nullopt when it cannot.
  using PixelSource = std::function<std::optional<Bitmap>()>;

  Texture() = default;
  explicit Texture(Bitmap image) : image_(std::move(image)) {}

  virtual int width() const { return released_ ? releasedWidth_ : image_.width(); }
  virtual int height() const { return released_ ? releasedHeight_ : image_.height(); }
  // The CPU picture, brought back from the pixel source if it was let go.
  const Bitmap& image() const;
  // Whether there is a picture, without bringing a released one back.
  bool hasPixels() const { return width() > 0 && height() > 0; }

  // Whether the CPU copy must stay after an upload. Textures made at run time are readable;
  // the loaders of content files clear it on the textures they give a pixel source.
  bool readable = true;
  // How a released picture is made again; without one the picture always stays.
  void SetPixelSource(PixelSource source) { source_ = std::move(source); }
  // The renderer's call once the GPU holds the picture: lets the CPU copy go unless it is
  // readable or could not be made again. True when it was let go.
  bool ReleaseImage();
  bool imageReleased() const { return released_; }

  // Replaces the picture; the renderer picks it up at once. The pixel source no longer
  // describes it, so it is kept from now on.
  void SetImage(Bitmap image);
  // The same, handing back the picture it had, so a source of many pictures (a video) can
  // reuse its memory.
  Bitmap SwapImage(Bitmap image);
  // Pixel edits in texture coordinates (y = 0 is the bottom row); seen after Apply(). An
  // edited picture is kept from then on, as with SetImage.
  Rgba8 GetPixel(int x, int y) const;
  void SetPixel(int x, int y, Rgba8 color);
  void Apply() { ++version_; }

  // Grows with each change the GPU copy must follow.
  std::uint64_t version() const { return version_; }

  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Clamp;

  static void Describe(TypeBuilder<Texture>& t);

 private:
  // Gives up the pixel source: the picture in memory is the only one now.
  void KeepImage();

  mutable Bitmap image_;
  mutable bool released_ = false;
  int releasedWidth_ = 0, releasedHeight_ = 0;
  PixelSource source_;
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
