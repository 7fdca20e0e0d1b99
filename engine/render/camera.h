#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/math/color.h"
#include "engine/math/vector.h"
#include "engine/render/matrix4x4.h"
#include "engine/render/texture.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;
class SceneObject;

enum class CameraClearFlags {
  Skybox,      // the render settings' sky colour, and depth
  SolidColor,  // backgroundColor, and depth
  DepthOnly,   // depth only: draws over what earlier cameras left
  Nothing,
};

// The part of the target a camera draws into, 0..1 from the bottom-left.
struct ViewportRect {
  float x = 0, y = 0, width = 1, height = 1;
  static void Describe(TypeBuilder<ViewportRect>& t);
};

// Looks along its object's forward (+z) axis and draws what its culling mask lets through,
// into its target texture or, without one, the screen. Enabled cameras draw every frame in
// the render step: those with a target texture first, then by depth, lowest first.
class Camera : public Component {
 public:
  bool orthographic = false;
  float fieldOfView = 60.0f;      // vertical, degrees
  float orthographicSize = 5.0f;  // half the view's height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  CameraClearFlags clearFlags = CameraClearFlags::Skybox;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 0.0f};
  float depth = 0.0f;
  int cullingMask = -1;  // bit n draws layer n
  Ref<RenderTexture> targetTexture;
  ViewportRect rect;

  // Size of the viewport in pixels of the target (the texture, or the screen).
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  Matrix4x4 worldToCameraMatrix() const;
  Matrix4x4 projectionMatrix() const;

  // Screen points are pixels from the target's bottom-left; z is the distance in world units
  // in front of the camera.
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  // Viewport points run 0..1 across the camera's viewport.
  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;

  bool CanSee(const SceneObject& object) const;

  // Draws this camera now, outside the frame (for a capture). False without a renderer.
  bool Render();

  void OnEnable() override;
  void OnDisable() override;
  static void Describe(TypeBuilder<Camera>& t);

 private:
  int targetWidth() const;
  int targetHeight() const;
};

}  // namespace lumora::engine
