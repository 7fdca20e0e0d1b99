/*
 * Composes world values on demand by recursing up the parent chain; no world value is stored, so
 * moving a parent moves its children without further work. World setters run the other way,
 * turning the value into the parent's space before storing it as local.
 */
#include "engine/core/transform.h"

#include "engine/core/scene_object.h"

namespace lumora::engine {

namespace {
Vector3 SafeDivide(Vector3 v, Vector3 s) {
  // A zero scale has flattened the axis and cannot be undone, so 0 stands in for an infinity or
  // NaN.
  auto d = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
  return {d(v.x, s.x), d(v.y, s.y), d(v.z, s.z)};
}
}  // namespace

const Transform* Transform::parentTransform() const {
  if (spaceRoot_ && spaceRoot_->StartsOwnSpace()) return nullptr;
  const SceneObject* parent = owner_->parent();
  return parent ? &parent->transform() : nullptr;
}

Vector3 Transform::position() const {
  const Transform* p = parentTransform();
  return p ? p->TransformPoint(localPosition_) : localPosition_;
}

Quaternion Transform::rotation() const {
  const Transform* p = parentTransform();
  return p ? p->rotation() * localRotation_ : localRotation_;
}

Vector3 Transform::lossyScale() const {
  const Transform* p = parentTransform();
  return p ? Vector3::Scale(p->lossyScale(), localScale_) : localScale_;
}

void Transform::SetPosition(Vector3 worldPosition) {
  const Transform* p = parentTransform();
  localPosition_ = p ? p->InverseTransformPoint(worldPosition) : worldPosition;
}

void Transform::SetRotation(Quaternion worldRotation) {
  const Transform* p = parentTransform();
  localRotation_ =
      (p ? Quaternion::Inverse(p->rotation()) * worldRotation : worldRotation).Normalized();
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Scale, then rotate, then move: unrotated, with scale 2 and position x = 5, local x = 1 gives
  // 7. InverseTransformPoint undoes this in reverse: (7 - 5) / 2 = 1.
  const Vector3 inParent = localRotation_ * Vector3::Scale(localScale_, local) + localPosition_;
  const Transform* p = parentTransform();
  return p ? p->TransformPoint(inParent) : inParent;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Transform* p = parentTransform();
  const Vector3 inParent = p ? p->InverseTransformPoint(world) : world;
  return SafeDivide(Quaternion::Inverse(localRotation_) * (inParent - localPosition_), localScale_);
}

void Transform::Translate(Vector3 delta, bool worldSpace) {
  // TransformDirection leaves out scale, so the delta keeps its length in world units.
  SetPosition(position() + (worldSpace ? delta : TransformDirection(delta)));
}

void Transform::Rotate(Vector3 eulerDegrees, bool worldSpace) {
  const Quaternion q = Quaternion::Euler(eulerDegrees);
  if (worldSpace) {
    // On the left, q turns about the world axes; on the right, about the object's own.
    SetRotation(q * rotation());
  } else {
    SetLocalRotation(localRotation_ * q);
  }
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float degrees) {
  const Quaternion q = Quaternion::AngleAxis(degrees, axis);
  SetPosition(point + q * (position() - point));
  SetRotation(q * rotation());
}

void Transform::LookAt(Vector3 worldTarget, Vector3 worldUp) {
  const Vector3 dir = worldTarget - position();
  // Closer than about 1e-6 there is no usable direction, so the rotation stays.
  if (dir.SqrMagnitude() < 1e-12f) return;
  SetRotation(Quaternion::LookRotation(dir, worldUp));
}

}  // namespace lumora::engine
