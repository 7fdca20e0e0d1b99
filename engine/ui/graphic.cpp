#include "engine/ui/graphic.h"

#include "engine/core/world.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace lumora::engine {

RectTransform& Graphic::rectTransform() {
  if (!rect_) {
    rect_ = GetComponent<RectTransform>();
    if (!rect_) rect_ = &sceneObject().AddComponent<RectTransform>();
  }
  return *rect_;
}

Canvas* Graphic::canvas() const { return sceneObject().GetComponentInParent<Canvas>(); }

float Graphic::EffectiveAlpha() const { return color.a * CanvasGroup::AlphaAt(sceneObject()); }

void Graphic::OnEnable() {
  rectTransform();
  world().Global<EventSystem>().AddGraphic(*this);
}

void Graphic::OnDisable() { world().Global<EventSystem>().RemoveGraphic(*this); }

}  // namespace lumora::engine
