/*
 * Describes the shared value assets to the type builder. Each Describe passes its builder to
 * DescribeValue, which publishes what all values have in common, and IntData then adds its own
 * Increment.
 */
#include "src/framework/data_assets.h"

#include "engine/content/type_builder.h"

namespace lumora {

namespace {

// The authored default and the calls content may make on every shared value.
template <class D, class V>
void DescribeValue(engine::TypeBuilder<D>& t) {
  // D is the asset being described and V the value it holds. The pointers are to members of
  // ValueData<V>, so D has to derive from it with exactly that V.
  t.field("DefaultValue", &ValueData<V>::DefaultValue)
      .method("SetValue", static_cast<void (ValueData<V>::*)(const V&)>(&ValueData<V>::SetValue))
      .method("Reset", &ValueData<V>::Reset);
}

}  // namespace

void BoolData::Describe(engine::TypeBuilder<BoolData>& t) { DescribeValue<BoolData, bool>(t); }
void IntData::Describe(engine::TypeBuilder<IntData>& t) {
  DescribeValue<IntData, int>(t);
  t.method("Increment", &IntData::Increment);
}
void FloatData::Describe(engine::TypeBuilder<FloatData>& t) { DescribeValue<FloatData, float>(t); }
void StringData::Describe(engine::TypeBuilder<StringData>& t) {
  DescribeValue<StringData, std::string>(t);
}
void EaseData::Describe(engine::TypeBuilder<EaseData>& t) {
  DescribeValue<EaseData, engine::Ease>(t);
}
void Vector3Data::Describe(engine::TypeBuilder<Vector3Data>& t) {
  DescribeValue<Vector3Data, engine::Vector3>(t);
}
void QuaternionData::Describe(engine::TypeBuilder<QuaternionData>& t) {
  DescribeValue<QuaternionData, engine::Quaternion>(t);
}
void AnimationCurveData::Describe(engine::TypeBuilder<AnimationCurveData>& t) {
  DescribeValue<AnimationCurveData, engine::AnimationCurve>(t);
}

}  // namespace lumora
