#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// Turns a globe at a constant rate from the clock alone (for a build without physics spin):
// one full turn towards negative angles every `rotateTime` seconds.
class GlobeWebRotate : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> globe;
  float rotateTime = 20.0f;  // seconds per turn
  double startTime = 0.0;

  void Start() override;
  void Update() override;

  static void Describe(engine::TypeBuilder<GlobeWebRotate>& t);
};

}  // namespace lumora
