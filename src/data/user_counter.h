#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "src/framework/data_assets.h"
#include "src/loading/end_point_data.h"

namespace lumora::engine {
template <class T>
class TypeBuilder;
}

namespace lumora {

// The server-side count of the app's users: one plain GET reads it ({"counter": n}), another
// adds one. The requests run in routines of this component, so they end with it.
class UserCounter : public engine::Component {
 public:
  engine::Ref<EndPointData> endPointdata;  // only useS3 is read
  engine::Ref<StringData> endPointReadS3;
  engine::Ref<StringData> endPointReadCloudFront;
  engine::Ref<StringData> endPointIncrement;

  // Reads the count; onComplete gets it, or -1 when the request failed or the reply has no
  // integer "counter".
  void GetUserCount(std::function<void(int)> onComplete);
  // Adds one; onComplete (optional) runs when the request has finished, whatever the result.
  void IncrementUserCount(std::function<void()> onComplete = {});
  // Seconds since 1970-01-01 00:00 UTC with their fraction, in the invariant number format
  // (it keeps caches from answering the read).
  std::string GetTimeStamp();

  engine::Routine RoutineLoadUserCount(std::function<void(int)> onComplete);
  engine::Routine RoutineIncrementUserCount(std::function<void()> onComplete);

  static void Describe(engine::TypeBuilder<UserCounter>& t);
};

}  // namespace lumora
