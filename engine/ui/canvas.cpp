/*
 * Fits a screen-space canvas to the screen and keeps it registered with the event system while it
 * is enabled. Awake makes sure there is a RectTransform and claims the transform's space root, and
 * Refresh relies on that rectangle, so waking must come first. Refresh takes its scale from an
 * optional CanvasScaler on the same object and returns early when neither the screen nor the scale
 * has changed.
 */
#include "engine/ui/canvas.h"

#include "engine/content/type_builder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/world.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/screen.h"

namespace lumora::engine {

float CanvasScaler::ScaleFor(Vector2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
  if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0) {
    return 1.0f;
  }
  // Ratios are compared as base-2 logarithms so that doubling and halving weigh the same. A
  // 1600x600 screen over an 800x600 reference gives w = 1 and h = 0: Expand returns 1, Shrink 2,
  // and a match of 0.5 returns 2^0.5, about 1.41.
  const float w = std::log2(screen.x / referenceResolution.x);
  const float h = std::log2(screen.y / referenceResolution.y);
  switch (screenMatchMode) {
    case ScreenMatchMode::Expand:  // the whole reference area stays on the screen
      return std::exp2(std::min(w, h));
    case ScreenMatchMode::Shrink:  // the screen stays inside the reference area
      return std::exp2(std::max(w, h));
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  return std::exp2(w + (h - w) * Clamp01(matchWidthOrHeight));
}

Canvas::~Canvas() {
  // Lets go of the space root only if this canvas still holds it, so a root set by another owner
  // is left alone.
  if (rootsSpace_ && transform().spaceRoot() == this) transform().SetSpaceRoot(nullptr);
}

void Canvas::Awake() {
  rect_ = GetComponent<RectTransform>();
  if (!rect_) rect_ = &sceneObject().AddComponent<RectTransform>();
  transform().SetSpaceRoot(this);
  rootsSpace_ = true;
}

void Canvas::OnEnable() {
  world().Global<EventSystem>().AddCanvas(*this);
  Refresh();
}

void Canvas::OnDisable() { world().Global<EventSystem>().RemoveCanvas(*this); }

void Canvas::Refresh() {
  if (renderMode == RenderMode::WorldSpace) {
    // Placed in the scene now; back in screen space it is laid out again.
    laidOutFor_ = {-1, -1};
    return;
  }
  const Vector2 screen = world().Global<Screen>().size();
  const CanvasScaler* scaler = GetComponent<CanvasScaler>();
  const float scale = scaler ? scaler->ScaleFor(screen) : 1.0f;
  if (screen == laidOutFor_ && scale == scale_) return;
  laidOutFor_ = screen;
  // A scale of zero or less becomes 1, because the size below is divided by it.
  scale_ = scale > 0.0f ? scale : 1.0f;
  Transform& t = transform();
  t.SetLocalRotation(Quaternion::Identity());
  t.SetLocalScale({scale_, scale_, 1});
  t.SetLocalPosition({screen.x * 0.5f, screen.y * 0.5f, 0});
  rect_->SetPivot({0.5f, 0.5f});
  rect_->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect_->SetAnchoredPosition({screen.x * 0.5f, screen.y * 0.5f});
  // At scale 2 a 1920x1080 screen gives a 960x540 rectangle, which the local scale brings back to
  // the full screen in pixels.
  rect_->SetSizeDelta(screen / scale_);
}

void CanvasScaler::Describe(TypeBuilder<CanvasScaler>& t) {
  t.field("uiScaleMode", &CanvasScaler::uiScaleMode)
      .field("scaleFactor", &CanvasScaler::scaleFactor)
      .field("referenceResolution", &CanvasScaler::referenceResolution)
      .field("screenMatchMode", &CanvasScaler::screenMatchMode)
      .field("matchWidthOrHeight", &CanvasScaler::matchWidthOrHeight)
      .field("referencePixelsPerUnit", &CanvasScaler::referencePixelsPerUnit);
}

void Canvas::Describe(TypeBuilder<Canvas>& t) {
  t.field("renderMode", &Canvas::renderMode)
      .field("sortingOrder", &Canvas::sortingOrder)
      .field("worldCamera", &Canvas::worldCamera)
      .field("planeDistance", &Canvas::planeDistance);
}

}  // namespace lumora::engine
