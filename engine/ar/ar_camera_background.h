#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"

namespace lumora::engine {

template <class T>
class TypeBuilder;
class SceneObject;

// On the AR camera: shows the device camera's picture behind everything the camera draws, as
// a screen-filling quad at the far end of its view. Nothing shows where the platform has no
// picture to give (it draws the feed itself).
class ARCameraBackground : public Component {
 public:
  static void Describe(TypeBuilder<ARCameraBackground>& t);

 protected:
  void Awake() override;
  void LateUpdate() override;

 private:
  std::unique_ptr<Texture> texture_;
  std::unique_ptr<Material> material_;
  Ref<SceneObject> quad_;
  std::uint64_t version_ = 0;
};

}  // namespace lumora::engine
