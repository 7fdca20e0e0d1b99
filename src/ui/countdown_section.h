#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/text.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// One number block of the countdown: its number rolls towards the target, one a frame, or ten
// a frame while it is more than ten above it. Its unit's name is authored copy on `nameLabel`.
class CountdownSection : public engine::Component {
 public:
  engine::Ref<engine::Text> valueLabel;
  engine::Ref<engine::Text> nameLabel;
  int target = 0;
  int value = 0;

  void ResetValues() { target = value = 0; }
  void SetValue(int v) { value = v; }
  void SetTargetValue(int v) { target = v; }

  void Update() override;

  static void Describe(engine::TypeBuilder<CountdownSection>& t);
};

}  // namespace lumora
