#pragma once

#include "src/experience/mouth_tracking.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora::japan {

// The manga lens's mouth-open input; its screen listens to OnMouthOpen.
class MouthTracking : public MouthTrackingBase<MouthTracking> {
 public:
  static void Describe(engine::TypeBuilder<MouthTracking>& t);
};

}  // namespace lumora::japan
