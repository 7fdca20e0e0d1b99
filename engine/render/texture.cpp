#include "engine/render/texture.h"

#include <algorithm>

#include "engine/content/type_builder.h"

namespace lumora::engine {

void Texture::SetImage(Bitmap image) {
  image_ = std::move(image);
  ++version_;
}

Bitmap Texture::SwapImage(Bitmap image) {
  std::swap(image_, image);
  ++version_;
  return image;
}

Rgba8 Texture::GetPixel(int x, int y) const {
  if (image_.empty()) return {};
  x = std::clamp(x, 0, width() - 1);
  y = std::clamp(y, 0, height() - 1);
  return image_.At(x, height() - 1 - y);
}

void Texture::SetPixel(int x, int y, Rgba8 color) {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return;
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
