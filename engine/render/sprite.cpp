/*
 * Converts a sprite's pixel rect to texture coordinates, worked out on each call from the
 * texture's current size, and lists the fields of the sprite and its value types for the type
 * builder.
 */
#include "engine/render/sprite.h"

#include "engine/content/type_builder.h"

namespace lumora::engine {

void Sprite::SetWholeTexture(Ref<Texture> whole) {
  texture = whole;
  // A null texture clears the rect, so no size from an earlier texture remains.
  rect = whole ? PixelRect{0, 0, static_cast<float>(whole->width()),
                           static_cast<float>(whole->height())}
               : PixelRect{};
}

Vector2 Sprite::uvMin() const {
  // Without a usable size this gives (0, 0) and uvMax gives (1, 1): together they span the whole
  // texture, and nothing divides by zero.
  if (!texture || texture->width() == 0 || texture->height() == 0) return {0, 0};
  return {rect.x / static_cast<float>(texture->width()),
          rect.y / static_cast<float>(texture->height())};
}

Vector2 Sprite::uvMax() const {
  if (!texture || texture->width() == 0 || texture->height() == 0) return {1, 1};
  return {(rect.x + rect.width) / static_cast<float>(texture->width()),
          (rect.y + rect.height) / static_cast<float>(texture->height())};
}

void PixelRect::Describe(TypeBuilder<PixelRect>& t) {
  t.field("x", &PixelRect::x)
      .field("y", &PixelRect::y)
      .field("width", &PixelRect::width)
      .field("height", &PixelRect::height);
}

void SpriteBorder::Describe(TypeBuilder<SpriteBorder>& t) {
  t.field("left", &SpriteBorder::left)
      .field("bottom", &SpriteBorder::bottom)
      .field("right", &SpriteBorder::right)
      .field("top", &SpriteBorder::top);
}

void Sprite::Describe(TypeBuilder<Sprite>& t) {
  t.field("texture", &Sprite::texture)
      .field("rect", &Sprite::rect)
      .field("pivot", &Sprite::pivot)
      .field("pixelsPerUnit", &Sprite::pixelsPerUnit)
      .field("border", &Sprite::border);
}

}  // namespace lumora::engine
