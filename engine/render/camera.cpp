/*
 * Maps points between world, viewport and target pixels, and keeps the camera registered with the
 * world's render system between enable and disable. The target's size times rect gives the pixel
 * viewport, whose aspect ratio shapes the projection. World to screen runs through the view
 * matrix, the projection and then rect; screen to world undoes those steps in reverse. Nothing is
 * cached here, so a changed field counts from the next call.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/content/type_builder.h"
#include "engine/core/scene_object.h"
#include "engine/core/world.h"
#include "engine/render/render_system.h"
#include "engine/ui/screen.h"

namespace lumora::engine {

int Camera::targetWidth() const {
  if (targetTexture) return targetTexture->width();
  return world().Global<Screen>().width;
}

int Camera::targetHeight() const {
  if (targetTexture) return targetTexture->height();
  return world().Global<Screen>().height;
}

int Camera::pixelWidth() const {
  // At least one pixel, so a viewport of zero size cannot make aspect() divide by zero.
  return std::max(1, static_cast<int>(std::lround(rect.width * static_cast<float>(targetWidth()))));
}

int Camera::pixelHeight() const {
  return std::max(1,
                  static_cast<int>(std::lround(rect.height * static_cast<float>(targetHeight()))));
}

float Camera::aspect() const {
  return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight());
}

Matrix4x4 Camera::worldToCameraMatrix() const {
  return Matrix4x4::View(transform().position(), transform().rotation());
}

Matrix4x4 Camera::projectionMatrix() const {
  if (orthographic) {
    // A size of 5 at aspect 2 shows -10..10 across and -5..5 up.
    const float halfWidth = orthographicSize * aspect();
    return Matrix4x4::Orthographic(-halfWidth, halfWidth, -orthographicSize, orthographicSize,
                                   nearClipPlane, farClipPlane);
  }
  return Matrix4x4::Perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 worldPoint) const {
  const Vector3 view = worldToCameraMatrix().MultiplyPoint3x4(worldPoint);
  const Vector3 ndc = projectionMatrix().MultiplyPoint(view);
  // Moves -1..1 to 0..1 but keeps the view-space depth as z, because ViewportToWorldPoint needs a
  // distance. Behind a perspective camera z is negative and x and y come out mirrored.
  return {(ndc.x + 1) * 0.5f, (ndc.y + 1) * 0.5f, view.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  // A view-space point at depth z whose projection lands on the viewport point.
  const float ndcX = viewport.x * 2 - 1, ndcY = viewport.y * 2 - 1;
  Vector3 view;
  if (orthographic) {
    view = {ndcX * orthographicSize * aspect(), ndcY * orthographicSize, viewport.z};
  } else {
    // The visible half height grows with depth: 60 degrees at depth 10 gives tan(30) * 10, about
    // 5.77. At depth 0 every viewport point falls on the camera's position.
    const float halfHeight = std::tan(fieldOfView * kDeg2Rad * 0.5f) * viewport.z;
    view = {ndcX * halfHeight * aspect(), ndcY * halfHeight, viewport.z};
  }
  // The camera's own scale does not stretch what it sees.
  return transform().position() + transform().rotation() * view;
}

Vector3 Camera::WorldToScreenPoint(Vector3 worldPoint) const {
  const Vector3 v = WorldToViewportPoint(worldPoint);
  return {rect.x * static_cast<float>(targetWidth()) + v.x * static_cast<float>(pixelWidth()),
          rect.y * static_cast<float>(targetHeight()) + v.y * static_cast<float>(pixelHeight()),
          v.z};
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const {
  // Must stay the exact inverse of WorldToScreenPoint: the offset uses the unrounded rect, the
  // extent the rounded pixel size.
  const float x =
      (screen.x - rect.x * static_cast<float>(targetWidth())) / static_cast<float>(pixelWidth());
  const float y =
      (screen.y - rect.y * static_cast<float>(targetHeight())) / static_cast<float>(pixelHeight());
  return ViewportToWorldPoint({x, y, screen.z});
}

bool Camera::CanSee(const SceneObject& object) const {
  const int layer = object.layer();
  // The mask has 32 bits and a shift outside 0..31 is undefined, so such layers stay hidden even
  // with a mask of -1.
  if (layer < 0 || layer > 31) return false;
  // A mask of 5 shows layers 0 and 2.
  return (static_cast<unsigned>(cullingMask) >> layer & 1u) != 0;
}

bool Camera::Render() { return world().Global<RenderSystem>().RenderCamera(*this); }

void Camera::OnEnable() { world().Global<RenderSystem>().Register(*this); }
void Camera::OnDisable() { world().Global<RenderSystem>().Unregister(*this); }

void ViewportRect::Describe(TypeBuilder<ViewportRect>& t) {
  t.field("x", &ViewportRect::x)
      .field("y", &ViewportRect::y)
      .field("width", &ViewportRect::width)
      .field("height", &ViewportRect::height);
}

void Camera::Describe(TypeBuilder<Camera>& t) {
  t.field("orthographic", &Camera::orthographic)
      .field("fieldOfView", &Camera::fieldOfView)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("clearFlags", &Camera::clearFlags)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("depth", &Camera::depth)
      .field("cullingMask", &Camera::cullingMask)
      .field("targetTexture", &Camera::targetTexture)
      .field("rect", &Camera::rect);
}

}  // namespace lumora::engine
