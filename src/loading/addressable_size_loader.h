#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/routine.h"
#include "src/framework/data_assets.h"

namespace lumora {

struct AddressableSizeResult {
  enum class Status { None = 0, Succeeded = 1, Failed = 2 };
  Status status = Status::None;
  std::int64_t size = 0;  // bytes still to download; -1 when the query failed

  static AddressableSizeResult Failed() { return {Status::Failed, -1}; }
};

// Download-size queries, run on the caller so they stop if the caller goes.
class AddressableSizeLoader {
 public:
  using Callback = std::function<void(AddressableSizeResult)>;
  static void GetDownloadSize(engine::Component& caller, std::string address, Callback onCompleted);
  static void GetDownloadSize(engine::Component& caller, const engine::Ref<StringData>& stringData,
                              Callback onCompleted);
  static engine::Routine RoutineGetDownloadSize(engine::World& world, std::string address,
                                                Callback onCompleted);
};

}  // namespace lumora
