#pragma once

#include "engine/core/component.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The hidden tester unlock: the tenth tap on its element (bound to IncrementTapCount in
// authored content) unlocks every experience in the user's progress (the data manager's
// record, when one is loaded) and flashes the logo transition. Later taps do nothing until
// the component starts again.
class AthleteHack : public engine::Component {
 public:
  int tapCount = 0;

  void IncrementTapCount();
  void OnUnlock();

  void Start() override { tapCount = 0; }

  static void Describe(engine::TypeBuilder<AthleteHack>& t);
};

}  // namespace lumora
