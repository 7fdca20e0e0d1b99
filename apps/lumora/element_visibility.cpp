#include "apps/lumora/element_visibility.h"

#include "engine/core/scene_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace lumora::desktop {

namespace {

// Below this the groups' alpha reads as faded out: a fade-in counts once it is all but done.
constexpr float kShownAlpha = 0.99f;

constexpr const char* kEmptyRect =
    "its on-screen rectangle is empty (scaled to nothing, itself or through a parent, or of "
    "zero size)";

bool OnEnabledCanvas(const engine::Graphic& g) {
  const engine::Canvas* canvas = g.canvas();
  return canvas && canvas->isActiveAndEnabled();
}

bool CoversArea(const engine::SceneObject& o) {
  const auto* rect = o.GetComponent<engine::RectTransform>();
  return rect && rect->WorldArea() > 0.0f;
}

}  // namespace

std::string WhyNotVisible(const engine::SceneObject& object, bool withAlpha) {
  if (!object.activeInHierarchy()) return "it is inactive";
  if (withAlpha && engine::CanvasGroup::AlphaAt(object) < kShownAlpha)
    return "a canvas group on it or above it is faded out";
  if (!object.GetComponent<engine::RectTransform>()) return {};

  if (const auto* own = object.GetComponent<engine::Graphic>()) {
    if (!own->isActiveAndEnabled()) return "its graphic is disabled";
    if (!OnEnabledCanvas(*own)) return "it is on no enabled canvas";
    return CoversArea(object) ? std::string() : kEmptyRect;
  }
  // A container (a button made of a face and an icon, a progress group): shown when something
  // in it is drawn with some area; its own rectangle may well be empty.
  bool drawnInside = false;
  for (const engine::Graphic* g : object.GetComponentsInChildren<engine::Graphic>()) {
    if (!g->isActiveAndEnabled() || !OnEnabledCanvas(*g)) continue;
    drawnInside = true;
    if (CoversArea(g->sceneObject())) return {};
  }
  return drawnInside ? kEmptyRect : "nothing in it is drawn";
}

}  // namespace lumora::desktop
