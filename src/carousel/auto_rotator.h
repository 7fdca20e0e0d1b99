#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "src/framework/data_assets.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The slow drift of an object nobody touches; the object rotator steps it each physics step.
class AutoRotator : public engine::Component {
 public:
  engine::Ref<Vector3Data> spindle;
  engine::Ref<FloatData> speed;  // degrees per second
  bool autoRotationEnabled = false;

  void EnableAutoRotation() { autoRotationEnabled = true; }
  void DisableAutoRotation() { autoRotationEnabled = false; }
  // Turns the object about the spindle through its position by one physics step's drift.
  void AutoRotate();

  void Start() override { autoRotationEnabled = true; }

  static void Describe(engine::TypeBuilder<AutoRotator>& t);
};

}  // namespace lumora
