#include "engine/render/texture.h"

#include "engine/content/type_builder.h"

#include <algorithm>

namespace lumora::engine {

void Texture::SetImage(Bitmap image) {
  image_ = std::move(image);
  ++version_;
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

RenderTexture::RenderTexture(int width, int height, int depthBits)
    : Texture(Bitmap(std::max(width, 1), std::max(height, 1))), depthBits_(depthBits) {}

void RenderTexture::SetSize(int width, int height) {
  SetImage(Bitmap(std::max(width, 1), std::max(height, 1)));
}

void Texture::Describe(TypeBuilder<Texture>& t) {
  t.field("filterMode", &Texture::filterMode).field("wrapMode", &Texture::wrapMode);
}

}  // namespace lumora::engine
