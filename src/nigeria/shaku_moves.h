#pragma once

#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "src/framework/data_assets.h"
#include "src/ui/rect_transition_base.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

class ShakuChallenge;

// The panel of the three move cards: it slides in a moment after the game starts and leaves
// when the game is reset.
class ShakuMoves : public SlideDownTransitionBase {
 public:
  engine::Ref<ShakuChallenge> shakuChallenge;
  engine::Ref<FloatData> startDelay;

  void Awake() override;

  static void Describe(engine::TypeBuilder<ShakuMoves>& t);

 private:
  void OnStateChange();
  engine::Routine RoutineDelayedShow();
};

}  // namespace lumora
