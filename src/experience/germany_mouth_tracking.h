#pragma once

#include "src/experience/mouth_tracking.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora::germany {

// The nightclub lens's mouth-open input.
class MouthTracking : public MouthTrackingBase<MouthTracking> {
 public:
  static void Describe(engine::TypeBuilder<MouthTracking>& t);
};

}  // namespace lumora::germany
