#pragma once

#include "engine/core/data_asset.h"
#include "engine/core/event.h"

namespace lumora {

// A shared named value: an authored DefaultValue and a run-time Value that every component
// referring to the asset sees. Loading starts Value at DefaultValue; nothing is saved.
template <class T>
class ValueData : public engine::DataAsset {
 public:
  T DefaultValue{};
  T Value{};

  void OnEnable() override { Value = DefaultValue; }
  virtual void SetValue(const T& value) { Value = value; }
  void SetValue(const ValueData& other) { SetValue(other.Value); }
  // Back to DefaultValue; announces nothing.
  void Reset() { Value = DefaultValue; }
};

// A ValueData that announces every SetValue, after storing it, even when it did not change.
template <class T>
class ObservedValueData : public ValueData<T> {
 public:
  engine::Event<> OnValueChanged;

  using ValueData<T>::SetValue;
  void SetValue(const T& value) override {
    this->Value = value;
    OnValueChanged.Raise();
  }
};

}  // namespace lumora
