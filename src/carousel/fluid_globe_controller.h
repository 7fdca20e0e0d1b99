#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Feeds the globe's fluid shader: "_Mouse" follows the spin (low-passed), "_TimeOffset" keeps
// the ocean flowing slowly.
class FluidGlobeController : public engine::Component {
 public:
  engine::Ref<engine::Material> rootMaterial;
  float timeOffset = 120.0f;
  float inc = 0.1f;  // time offset per second
  float spinStrength = 0.0f;
  float rotScalar = -0.05f;
  engine::Ref<engine::Material> globeMaterial;
  engine::Ref<engine::SceneObject> globeParent;  // carries the globe's physics body
  engine::Ref<engine::Rigidbody> globeRB;
  bool webRender = false;  // a build without physics spin

  // Frames over which the spin strength follows the body's spin (a per-frame low-pass).
  static constexpr float kSpinSmoothingFrames = 30.0f;

  void Start() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<FluidGlobeController>& t);
};

}  // namespace lumora
