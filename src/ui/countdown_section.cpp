/*
 * Steps a displayed number towards its target once per update and rewrites the label each time,
 * even when the number has not changed.
 */
#include "src/ui/countdown_section.h"

#include <cstdlib>

#include "engine/content/type_builder.h"

namespace lumora {

void CountdownSection::Update() {
  // From 25 towards 0 the value goes 15, 5, 4: a gap of exactly 10 already steps by one.
  const int step = std::abs(value) - std::abs(target) > 10 ? 10 : 1;
  if (value < target) {
    value += step;
  } else if (value > target) {
    value -= step;
  }
  if (valueLabel) valueLabel->text = std::to_string(value);
}

void CountdownSection::Describe(engine::TypeBuilder<CountdownSection>& t) {
  t.field("valueLabel", &CountdownSection::valueLabel)
      .field("nameLabel", &CountdownSection::nameLabel)
      .field("target", &CountdownSection::target)
      .field("value", &CountdownSection::value);
}

}  // namespace lumora
