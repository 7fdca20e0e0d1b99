#pragma once

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "src/framework/data_assets.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

class ShakuReward;

// Ends the dance in the lens: every time the user is seen dancing while the reward plays, the
// timer starts again, and when it runs out (the head has been still for autoRestoreTime) the
// dancing flag goes back to false.
class ShakuBeatLogicReward : public engine::Component {
 public:
  engine::Ref<ShakuReward> shakuReward;
  engine::Ref<BoolData> isDancingData;
  engine::Ref<FloatData> autoRestoreTime;  // seconds
  bool autoRestoreEnaled = true;

  static void Describe(engine::TypeBuilder<ShakuBeatLogicReward>& t);

 protected:
  void Awake() override;

 private:
  void OnDancingChanged();
  engine::Routine RoutineAutoRestore();
};

}  // namespace lumora
