#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/transform.h"
#include "engine/math/vector.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;

class Camera;
class RectTransform;

enum class RenderMode {
  ScreenSpaceOverlay,
  // Laid out and raycast like an overlay, but drawn by its world camera on a plane
  // planeDistance in front of it, inside that camera's scene; without a camera, an overlay.
  ScreenSpaceCamera,
  WorldSpace,  // placed in the scene; not laid out to the screen and not raycast
};

enum class ScaleMode { ConstantPixelSize, ScaleWithScreenSize };
// How a scaler that follows the screen size fits the reference resolution to the screen.
enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

// How a screen-space canvas scales with the screen size.
class CanvasScaler final : public Component {
 public:
  static void Describe(TypeBuilder<CanvasScaler>& t);

  ScaleMode uiScaleMode = ScaleMode::ConstantPixelSize;
  float scaleFactor = 1.0f;  // for ConstantPixelSize
  Vector2 referenceResolution{800, 600};
  ScreenMatchMode screenMatchMode = ScreenMatchMode::MatchWidthOrHeight;
  // 0 follows the width, 1 the height, in between a blend (on a log scale).
  float matchWidthOrHeight = 0.0f;
  // Sprite pixels per canvas unit at the reference size.
  float referencePixelsPerUnit = 100.0f;

  float ScaleFor(Vector2 screen) const;
};

// The root of a UI tree. A screen-space canvas sits over the whole screen whatever its
// parents' transforms: it starts a space of its own, so its rectangle is the screen divided by
// the scale factor and the world space of everything under it is screen pixels. A world-space
// canvas is placed by its parents like any object. Enabled means it draws and receives
// raycasts.
class Canvas final : public Component, public SpaceRoot {
 public:
  static void Describe(TypeBuilder<Canvas>& t);
  ~Canvas() override;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  int sortingOrder = 0;
  Ref<Camera> worldCamera;       // ScreenSpaceCamera only
  float planeDistance = 100.0f;  // world units in front of the camera

  float scaleFactor() const { return scale_; }
  // Lays the canvas out over the current screen (done each poll when the screen changed).
  void Refresh();

  bool StartsOwnSpace() const override { return renderMode != RenderMode::WorldSpace; }

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  RectTransform* rect_ = nullptr;
  // Set on waking: only then does the canvas have an object whose transform asks it about its
  // space. A canvas that never woke (a type's default instance) has no object to reach.
  bool rootsSpace_ = false;
  Vector2 laidOutFor_{-1, -1};
  float scale_ = 1.0f;
};

}  // namespace lumora::engine
