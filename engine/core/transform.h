#pragma once

#include "engine/math/quaternion.h"
#include "engine/math/vector.h"

namespace lumora::engine {

class SceneObject;

// Something on an object that can give it a space of its own, such as a screen-space canvas
// (its space is screen pixels): while StartsOwnSpace() holds, the object's parents do not
// place it, so its local values are its world values and its children are placed from there.
class SpaceRoot {
 public:
  virtual bool StartsOwnSpace() const = 0;

 protected:
  ~SpaceRoot() = default;
};

// Position, rotation and scale of a scene object relative to its parent. World values are
// composed through the parent chain (no shear: scale is applied per axis, as a lossy scale),
// up to the first object whose space root starts a space of its own.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  Vector3 localPosition() const { return localPosition_; }
  Quaternion localRotation() const { return localRotation_; }
  Vector3 localScale() const { return localScale_; }
  void SetLocalPosition(Vector3 p) { localPosition_ = p; }
  void SetLocalRotation(Quaternion q) { localRotation_ = q.Normalized(); }
  void SetLocalScale(Vector3 s) { localScale_ = s; }
  Vector3 localEulerAngles() const { return localRotation_.EulerAngles(); }
  void SetLocalEulerAngles(Vector3 e) { localRotation_ = Quaternion::Euler(e); }

  Vector3 position() const;
  Quaternion rotation() const;
  Vector3 lossyScale() const;
  void SetPosition(Vector3 worldPosition);
  void SetRotation(Quaternion worldRotation);
  Vector3 eulerAngles() const { return rotation().EulerAngles(); }
  void SetEulerAngles(Vector3 e) { SetRotation(Quaternion::Euler(e)); }

  Vector3 forward() const { return rotation() * Vector3::Forward(); }
  Vector3 right() const { return rotation() * Vector3::Right(); }
  Vector3 up() const { return rotation() * Vector3::Up(); }

  Vector3 TransformPoint(Vector3 local) const;
  Vector3 InverseTransformPoint(Vector3 world) const;
  Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }
  Vector3 InverseTransformDirection(Vector3 world) const {
    return Quaternion::Inverse(rotation()) * world;
  }

  void Translate(Vector3 delta, bool worldSpace = false);
  // Rotates by Euler angles, in local space unless worldSpace.
  void Rotate(Vector3 eulerDegrees, bool worldSpace = false);
  void RotateAround(Vector3 point, Vector3 axis, float degrees);
  void LookAt(Vector3 worldTarget, Vector3 worldUp = Vector3::Up());

  SceneObject& sceneObject() const { return *owner_; }

  // The owner's space root (null for none); the root clears it before it goes.
  void SetSpaceRoot(const SpaceRoot* root) { spaceRoot_ = root; }
  const SpaceRoot* spaceRoot() const { return spaceRoot_; }
  // Whether the parents place this object now (false for a root or an own space).
  bool placedByParent() const { return parentTransform() != nullptr; }

 private:
  const Transform* parentTransform() const;

  SceneObject* owner_;
  const SpaceRoot* spaceRoot_ = nullptr;
  Vector3 localPosition_{};
  Quaternion localRotation_{};
  Vector3 localScale_{1, 1, 1};
};

}  // namespace lumora::engine
