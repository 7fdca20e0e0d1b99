#pragma once

#include "engine/core/component.h"
#include "engine/math/color.h"
#include "engine/render/material.h"
#include "engine/render/sprite.h"
#include "engine/render/texture.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

class Canvas;
class RectTransform;

// A visible UI element: a colour and whether it catches pointer raycasts. The event system
// knows every enabled graphic; drawing it is the renderer's job.
class Graphic : public Component {
 public:
  static void Describe(TypeBuilder<Graphic>& t);

  Color color = Color::White();
  bool raycastTarget = true;
  // Optional: a material with a shader asset draws the element through that shader (its
  // sprite or texture as _MainTex, the tint as the vertex colour); without one it draws plain.
  Ref<Material> material;

  RectTransform& rectTransform();
  // The nearest canvas over this element (null outside any canvas).
  Canvas* canvas() const;
  // The colour's alpha times the canvas groups' alphas over it: what would be drawn.
  float EffectiveAlpha() const;
  float alpha() const { return color.a; }
  void SetAlpha(float a) { color.a = a; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  RectTransform* rect_ = nullptr;
};

// A sprite drawn in the element's rectangle, optionally only partly (fill).
class Image : public Graphic {
 public:
  static void Describe(TypeBuilder<Image>& t);

  enum class Type { Simple, Sliced, Tiled, Filled };
  enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };

  Ref<Sprite> sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Radial360;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v) { fillAmount_ = v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

 private:
  float fillAmount_ = 1.0f;
};

// A texture drawn in the element's rectangle with a UV rectangle.
class RawImage : public Graphic {
 public:
  static void Describe(TypeBuilder<RawImage>& t);

  Ref<Texture> texture;
  float uvX = 0, uvY = 0, uvWidth = 1, uvHeight = 1;
};

}  // namespace lumora::engine
