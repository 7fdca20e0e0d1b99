/*
 * Gives each kind of shared value its own asset class, with the value, its default and SetValue
 * coming from the base templates. The bool, int and float assets build on ObservedValueData and
 * the rest on ValueData directly.
 */
#pragma once

#include <string>

#include "engine/core/ref.h"
#include "engine/core/scene_object.h"
#include "engine/math/animation_curve.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector.h"
#include "engine/tween/ease.h"
#include "src/framework/value_data.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The shared tunables and values that authored content wires into many components.

class BoolData : public ObservedValueData<bool> {
 public:
  static void Describe(engine::TypeBuilder<BoolData>& t);
};

class IntData : public ObservedValueData<int> {
 public:
  // Goes through SetValue instead of writing Value, so an increment takes the same path as other
  // changes. A negative amount counts down: 5 with -2 gives 3. The sum must fit in an int.
  void Increment(int amount) { SetValue(Value + amount); }
  static void Describe(engine::TypeBuilder<IntData>& t);
};

class FloatData : public ObservedValueData<float> {
 public:
  static void Describe(engine::TypeBuilder<FloatData>& t);
};

class StringData : public ValueData<std::string> {
 public:
  static void Describe(engine::TypeBuilder<StringData>& t);
};

class EaseData : public ValueData<engine::Ease> {
 public:
  // Sets both members together, so the starting value and the default agree.
  EaseData() { DefaultValue = Value = engine::Ease::InOutQuad; }
  static void Describe(engine::TypeBuilder<EaseData>& t);
};

class Vector3Data : public ValueData<engine::Vector3> {
 public:
  static void Describe(engine::TypeBuilder<Vector3Data>& t);
};

class QuaternionData : public ValueData<engine::Quaternion> {
 public:
  static void Describe(engine::TypeBuilder<QuaternionData>& t);
};

class AnimationCurveData : public ValueData<engine::AnimationCurve> {
 public:
  AnimationCurveData() { DefaultValue = Value = engine::AnimationCurve::Linear(0, 0, 1, 1); }
  static void Describe(engine::TypeBuilder<AnimationCurveData>& t);
};

class SceneObjectData : public ValueData<engine::Ref<engine::SceneObject>> {};

}  // namespace lumora
