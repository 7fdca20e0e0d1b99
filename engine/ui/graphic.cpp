/*
 * Gives a UI element its rectangle, canvas and effective alpha, and tells the world's event system
 * which graphics are enabled: enabling adds one, disabling removes it. The Describe functions name
 * the members for the type builder; images build on the graphic's own through base.
 */
#include "engine/ui/graphic.h"

#include "engine/content/type_builder.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace lumora::engine {

RectTransform& Graphic::rectTransform() {
  if (!rect_) {
    // Looked up on first use and then cached. An object without a RectTransform is given one,
    // which is why this can return a reference.
    rect_ = GetComponent<RectTransform>();
    if (!rect_) rect_ = &sceneObject().AddComponent<RectTransform>();
  }
  return *rect_;
}

Canvas* Graphic::canvas() const { return sceneObject().GetComponentInParent<Canvas>(); }

float Graphic::EffectiveAlpha() const { return color.a * CanvasGroup::AlphaAt(sceneObject()); }

void Graphic::OnEnable() {
  // Called for its side effect: the object has a rectangle before the event system learns of the
  // graphic.
  rectTransform();
  world().Global<EventSystem>().AddGraphic(*this);
}

void Graphic::OnDisable() { world().Global<EventSystem>().RemoveGraphic(*this); }

void Graphic::Describe(TypeBuilder<Graphic>& t) {
  t.field("color", &Graphic::color)
      .field("raycastTarget", &Graphic::raycastTarget)
      .field("material", &Graphic::material);
}

void Image::Describe(TypeBuilder<Image>& t) {
  // fillAmount goes through its setter, so 1.5 is stored as 1.
  t.base<Graphic>()
      .field("sprite", &Image::sprite)
      .field("type", &Image::type)
      .field("fillMethod", &Image::fillMethod)
      .field("fillOrigin", &Image::fillOrigin)
      .field("fillClockwise", &Image::fillClockwise)
      .field("preserveAspect", &Image::preserveAspect)
      .property("fillAmount", &Image::fillAmount, &Image::SetFillAmount);
}

void RawImage::Describe(TypeBuilder<RawImage>& t) {
  t.base<Graphic>()
      .field("texture", &RawImage::texture)
      .field("uvX", &RawImage::uvX)
      .field("uvY", &RawImage::uvY)
      .field("uvWidth", &RawImage::uvWidth)
      .field("uvHeight", &RawImage::uvHeight);
}

}  // namespace lumora::engine
