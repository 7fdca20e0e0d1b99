#include "engine/render/sprite.h"

namespace lumora::engine {

void Sprite::SetWholeTexture(Ref<Texture> whole) {
  texture = whole;
  rect = whole ? PixelRect{0, 0, static_cast<float>(whole->width()),
                           static_cast<float>(whole->height())}
               : PixelRect{};
}

Vector2 Sprite::uvMin() const {
  if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0};
  return {rect.x / static_cast<float>(texture->width()),
          rect.y / static_cast<float>(texture->height())};
}

Vector2 Sprite::uvMax() const {
  if (!texture || texture->width() == 0 || texture->height() == 0) return {1, 1};
  return {(rect.x + rect.width) / static_cast<float>(texture->width()),
          (rect.y + rect.height) / static_cast<float>(texture->height())};
}

}  // namespace lumora::engine
