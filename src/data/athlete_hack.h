#pragma once

#include <functional>

#include "engine/core/component.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

class UserData;

// The hidden tester unlock: the tenth tap on its element (bound to IncrementTapCount in
// authored content) unlocks every experience and flashes the logo transition. Later taps do
// nothing until the component starts again.
class AthleteHack : public engine::Component {
 public:
  int tapCount = 0;
  // The user's progress to unlock (the data manager's record); null when none is loaded.
  std::function<UserData*()> userData;

  void IncrementTapCount();
  void OnUnlock();

  void Start() override { tapCount = 0; }

  static void Describe(engine::TypeBuilder<AthleteHack>& t);
};

}  // namespace lumora
