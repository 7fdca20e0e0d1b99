/*
 * Moves a texture's pixels between CPU memory and its pixel source, and counts the changes the GPU
 * copy must follow. ReleaseImage drops the pixels but remembers their size; the next image() call
 * makes them again without raising the version, as the picture is the same. Replacing or editing
 * the picture gives up the source, since making it again would undo the change.
 */
#include "engine/render/texture.h"

#include <algorithm>

#include "engine/content/type_builder.h"

namespace lumora::engine {

const Bitmap& Texture::image() const {
  if (released_) {
    std::optional<Bitmap> again = source_();
    // A source that gives another size (or nothing) leaves the texture empty rather than
    // drawn with the wrong proportions.
    if (again && again->width() == releasedWidth_ && again->height() == releasedHeight_) {
      image_ = std::move(*again);
    }
    // Cleared even when the source failed, so the source is asked only once per release.
    released_ = false;
  }
  return image_;
}

bool Texture::ReleaseImage() {
  if (readable || !source_ || released_ || image_.empty()) return false;
  // Saved before the image is cleared, because width() and height() answer from these while it is
  // released.
  releasedWidth_ = image_.width();
  releasedHeight_ = image_.height();
  image_ = Bitmap();
  released_ = true;
  return true;
}

void Texture::KeepImage() {
  released_ = false;
  source_ = nullptr;
}

void Texture::SetImage(Bitmap image) {
  KeepImage();
  image_ = std::move(image);
  ++version_;
}

Bitmap Texture::SwapImage(Bitmap image) {
  KeepImage();
  std::swap(image_, image);
  ++version_;
  return image;
}

Rgba8 Texture::GetPixel(int x, int y) const {
  const Bitmap& pixels = image();
  if (pixels.empty()) return {};
  x = std::clamp(x, 0, pixels.width() - 1);
  y = std::clamp(y, 0, pixels.height() - 1);
  return pixels.At(x, pixels.height() - 1 - y);
}

void Texture::SetPixel(int x, int y, Rgba8 color) {
  image();  // a released picture comes back before it is edited
  // Must follow image(): the other way round, the source would be gone before it could restore the
  // pixels.
  KeepImage();
  if (x < 0 || y < 0 || x >= width() || y >= height()) return;
  // Image rows run from the top: in a picture 4 high, y = 0 writes row 3.
  image_.At(x, height() - 1 - y) = color;
}

RenderTexture::RenderTexture(int width, int height, int depthBits) : depthBits_(depthBits) {
  SetSize(width, height);
}

void RenderTexture::SetSize(int width, int height) {
  width_ = std::clamp(width, 1, kMaxSide);
  height_ = std::clamp(height, 1, kMaxSide);
  Apply();
}

void Texture::Describe(TypeBuilder<Texture>& t) {
  t.field("filterMode", &Texture::filterMode).field("wrapMode", &Texture::wrapMode);
}

}  // namespace lumora::engine
