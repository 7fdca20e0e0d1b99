#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/math/animation_curve.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/tween/ease.h"
#include "src/framework/value_data.h"

namespace lumora {

// The shared tunables and values that authored content wires into many components.

class BoolData : public ObservedValueData<bool> {};

class IntData : public ObservedValueData<int> {
 public:
  void Increment(int amount) { SetValue(Value + amount); }
};

class FloatData : public ObservedValueData<float> {};

class StringData : public ValueData<std::string> {};

class EaseData : public ValueData<engine::Ease> {
 public:
  EaseData() { DefaultValue = Value = engine::Ease::InOutQuad; }
};

class Vector3Data : public ValueData<engine::Vector3> {};

class QuaternionData : public ValueData<engine::Quaternion> {};

class AnimationCurveData : public ValueData<engine::AnimationCurve> {
 public:
  AnimationCurveData() { DefaultValue = Value = engine::AnimationCurve::Linear(0, 0, 1, 1); }
};

class SceneObjectData : public ValueData<engine::Ref<engine::SceneObject>> {};

}  // namespace lumora
