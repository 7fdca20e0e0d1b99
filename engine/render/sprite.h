#pragma once

#include "engine/core/data_asset.h"
#include "engine/core/ref.h"
#include "engine/math/vector.h"
#include "engine/render/texture.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

// A rectangle of pixels in a texture (x, y from the texture's bottom-left).
struct PixelRect {
  float x = 0, y = 0, width = 0, height = 0;
  friend bool operator==(PixelRect, PixelRect) = default;
  static void Describe(TypeBuilder<PixelRect>& t);
};

// Widths in pixels of a sprite's edges that a sliced UI image keeps unstretched.
struct SpriteBorder {
  float left = 0, bottom = 0, right = 0, top = 0;
  bool empty() const { return left <= 0 && bottom <= 0 && right <= 0 && top <= 0; }
  friend bool operator==(SpriteBorder, SpriteBorder) = default;
  static void Describe(TypeBuilder<SpriteBorder>& t);
};

// A picture cut from a texture, for sprite renderers and UI images.
class Sprite : public DataAsset {
 public:
  Ref<Texture> texture;
  PixelRect rect;             // the sprite's part of the texture
  Vector2 pivot{0.5f, 0.5f};  // in the rect, 0..1 from its bottom-left
  float pixelsPerUnit = 100;  // world size = rect size / pixelsPerUnit
  SpriteBorder border;        // for sliced images (nine-patch)

  // Shows all of `whole`: the texture and a rect that covers it.
  void SetWholeTexture(Ref<Texture> whole);
  // The rect as texture coordinates: bottom-left and top-right.
  Vector2 uvMin() const;
  Vector2 uvMax() const;
  // Width and height in world units.
  Vector2 worldSize() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }

  static void Describe(TypeBuilder<Sprite>& t);
};

}  // namespace lumora::engine
